#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GL.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Program.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Queues drawing during a visit and carries it out in order on render(). Consecutive quads with the same
/// texture, program and blend are drawn in one glDrawElements call. Main-thread only; needs a current GL
/// context for render().
class Renderer : private GlObjects::Owner {
public:
    using Matrix = std::array<float, 16>;

    static Renderer& getInstance();

    /// A column-major orthographic projection mapping (0, 0)-(width, height) onto the whole viewport.
    static Matrix orthographic(float width, float height);

    /// Replaces the projection on top of the stack (the stage does this once per frame).
    void setProjection(const float matrix4x4[16]);
    /// Render targets push their own projection while bound and pop it afterwards (from custom commands).
    void pushProjection(const float matrix4x4[16]);
    void popProjection();
    const float* getProjection() const { return projections.back().data(); }

    /// Clipping, from custom commands while the queue is carried out: drawing stays inside the world
    /// rectangle (through the projection and viewport in use then) and inside every clip pushed before.
    void pushClip(const Rect& world);
    void popClip();

    /// Queues a quad. A null texture draws with a white texel (plain colour quads); a null program
    /// means the standard sprite program.
    void addQuad(const Quad& quad, Texture2D* texture, Program* program, BlendFunc blend);
    /// Queues a command that runs in order during render() (FBO begin/end, clears, uniform changes).
    /// GL state it changes is not trusted afterwards: the renderer sets its own state again.
    void addCustom(std::function<void()> command);
    /// Queues a command that makes no GL call of its own, such as one that changes a program's stored
    /// uniforms (uploaded when the program next draws). The renderer's GL state stays trusted after it,
    /// so the quads around it are drawn without binding and uploading everything again.
    void addStateKeepingCustom(std::function<void()> command);
    /// "Render now": carries out everything queued, in order, and empties the queue.
    void render();
    /// Drops everything queued without drawing.
    void discardQueued();
    /// Whether render() ends by draining GL's error queue (on at launch). Where asking GL for its errors
    /// waits on the GPU (WebGL), a loop may turn it off and check now and then itself.
    /// The frame's presenter follows the same switch.
    void setCheckingErrorsEachRender(bool on) { checkingErrorsEachRender = on; }
    bool isCheckingErrorsEachRender() const { return checkingErrorsEachRender; }

    /// glDrawElements calls made by the most recent render().
    int getDrawCallsLastFrame() const { return drawCallsLastRender; }
    /// glDrawElements calls since the last resetCounters().
    int getDrawCalls() const { return drawCallsTotal; }
    void resetCounters();
    size_t getQueuedCommandCount() const { return commands.size(); }

    /// Forgets every GL object the renderer made (the white texel, buffers), for a lost GL context;
    /// they are made again on the next render().
    void releaseGlObjects();

private:
    struct Command {
        // A run of quads [firstQuad, firstQuad + quadCount) sharing state, or a custom command.
        size_t firstQuad = 0;
        size_t quadCount = 0;
        RefPtr<Texture2D> texture;
        RefPtr<Program> program;
        BlendFunc blend;
        std::function<void()> custom;
        bool customKeepsGlState = false;
    };

    Renderer();
    // Its GL objects are made again at the next render().
    void forgetGl() override { releaseGlObjects(); }
    bool remakeGl() override { return true; }
    bool prepareGlObjects();
    void uploadVertices(size_t firstQuad, size_t quadCount);
    void drawRun(const Command& run);
    // True when every quad of the run lies upright on whole pixels of the framebuffer, one texel to a
    // pixel: there nearest sampling reads what linear sampling would, for less work.
    bool drawsTexelForPixel(const Command& run, const Texture2D& texture);
    void forgetGlState();

    std::vector<Command> commands;
    std::vector<Quad> quads;
    // The queue being carried out; swapped with the one above so both keep their capacity between frames.
    std::vector<Command> drawingCommands;
    std::vector<Quad> drawingQuads;
    bool rendering = false;
    std::vector<Matrix> projections;
    uint64_t projectionSerial = 1;

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    RefPtr<Texture2D> whiteTexture;
    // First quad currently in the vertex buffer and how many; runs beyond it trigger the next upload.
    size_t uploadedFirstQuad = 0;
    size_t uploadedQuadCount = 0;

    // GL state as last set by the renderer during render(); reset after custom commands that may change it.
    Program* boundProgram = nullptr;
    GLuint boundTexture = 0;
    struct PixelBox {
        GLint x, y;
        GLsizei width, height;
    };
    PixelBox toPixels(const Rect& world) const;
    std::vector<PixelBox> clips;  // innermost last
        bool blendKnown = false;
    BlendFunc boundBlend;
    bool vertexStateKnown = false;
    bool viewportKnown = false;
    GLint viewport[4] = {0, 0, 0, 0};

    int drawCallsLastRender = 0;
    bool checkingErrorsEachRender = true;
    int drawCallsTotal = 0;
};

}  // namespace engine
