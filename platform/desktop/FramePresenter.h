#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/Program.h"
#include "platform/Letterbox.h"

namespace platform {

/// Draws the finished frame's texture into the default framebuffer (the window), letterboxed, opaque.
/// GLES 2.0 has no framebuffer blit, so this is one textured quad with a program of its own. It puts
/// back every piece of GL state it touches, so the engine's renderer finds the state it left.
class FramePresenter {
public:
    FramePresenter() = default;
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;
    ~FramePresenter();

    /// Builds the program; false and a log line with the compile or link log on failure.
    bool init();
    /// Clears the window (`windowWidth` x `windowHeight` drawable pixels) to black and draws the texture
    /// of the frame into the letterbox rectangle.
    void draw(GLuint frameTexture, const Letterbox& box, int windowWidth, int windowHeight);

private:
    engine::RefPtr<engine::Program> program;
    GLint samplerLocation = -1;
};

}  // namespace platform
