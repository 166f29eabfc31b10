#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GL.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Program.h"
#include "platform/runner/Letterbox.h"

namespace platform {

/// Shows the finished frame on an output of another size (the window, or a headless screenshot of the
/// whole output): the frame sharp in its letterbox, and the bands beside it filled with a soft, muted
/// wash of the frame's own colours, so that a portrait game on a wide screen stands on its background
/// rather than on black. GLES 2.0 has no framebuffer blit, so these are textured quads with programs of
/// their own. Every piece of GL state it touches is put back, so the engine's renderer finds the state
/// it left. Needs a current GL context; main-thread only. Made again after a lost GL context.
class FramePresenter : private engine::GlObjects::Owner {
public:
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;
    ~FramePresenter();

    /// Builds the programs and the small target of the wash; false and a log line on failure.
    bool init();
    /// Draws into the framebuffer `target` (0 is the window) of `outputWidth` x `outputHeight` pixels:
    /// the bands outside `box`, then `frame` into `box`, opaque.
    void draw(engine::FrameBuffer& frame, const Letterbox& box, GLuint target, int outputWidth, int outputHeight);

private:
    // The quad's buffer and where the programs keep their uniforms; false when there is no buffer.
    bool prepare();
    void forgetGl() override;
    bool remakeGl() override;
    void drawWash(engine::FrameBuffer& frame, const Letterbox& box, GLuint target, int outputWidth, int outputHeight);

    engine::RefPtr<engine::Program> copyProgram;
    engine::RefPtr<engine::Program> averageProgram;
    engine::RefPtr<engine::Program> bandProgram;
    engine::RefPtr<engine::FrameBuffer> wash;  // the frame averaged down to a few texels
    GLuint quadBuffer = 0;                     // the corners of the quad being drawn
    GLint copySampler = -1, averageSampler = -1, averageCell = -1, bandSampler = -1, bandClamp = -1;
};

}  // namespace platform
