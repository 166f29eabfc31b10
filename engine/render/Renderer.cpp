/*
 * Queues quads and custom commands during a frame and carries them out in order in render().
 * Neighbouring quads with the same texture, program and blend mode join into one run, which
 * drawRun draws from a shared vertex buffer through a fixed index buffer. The renderer remembers
 * the GL state it has set so that it can skip repeated calls, and forgets it whenever foreign code
 * may have changed it. Projections form a stack with a serial that tells programs when to upload
 * again. Clip areas form a second stack that sets the GL scissor at once instead of being queued.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"

namespace engine {
namespace {

constexpr const char* kTag = "renderer";
// 16-bit indices reach 65536 vertices, four per quad; longer queues are uploaded in chunks of this size.
constexpr size_t kMaxQuadsPerUpload = 65536 / 4;

constexpr Renderer::Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

Renderer& Renderer::getInstance() {
    // Never destroyed: its GL objects must not be deleted after the GL context is gone at exit.
    static Renderer* renderer = new Renderer;
    return *renderer;
}

Renderer::Renderer() {
    // The stack starts with one matrix and popProjection never removes the last, so
    // projections.back() is valid at any time.
    projections.push_back(kIdentity);
    GlObjects::add(this, GlObjects::Phase::Content);
}

// For 800 by 600, x = 0 lands on -1, x = 400 on 0 and x = 800 on 1, so the origin is the
// bottom-left corner. An empty area gives the identity instead of a division by zero.
Renderer::Matrix Renderer::orthographic(float width, float height) {
    PAW_ASSERT(width > 0 && height > 0, "orthographic projection of an empty area");
    if (width <= 0 || height <= 0) return kIdentity;
    // Column-major: x' = 2x/w - 1, y' = 2y/h - 1, z' = -z.
    return {2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

// Replaces the top of the stack. Queued quads do not record a projection: drawRun reads the top
// one when it draws, so a change between two runs has to happen in a custom command.
void Renderer::setProjection(const float matrix4x4[16]) {
    std::copy(matrix4x4, matrix4x4 + 16, projections.back().begin());
    ++projectionSerial;
}

void Renderer::pushProjection(const float matrix4x4[16]) {
    Matrix& pushed = projections.emplace_back();
    std::copy(matrix4x4, matrix4x4 + 16, pushed.begin());
    ++projectionSerial;
}

void Renderer::popProjection() {
    PAW_ASSERT(projections.size() > 1, "popProjection without a matching push");
    if (projections.size() <= 1) return;
    projections.pop_back();
    // Counts up rather than returning to the earlier serial: a program may still hold the popped
    // matrix and must see that it is stale.
    ++projectionSerial;
}

// Only the last command is a candidate for merging, since joining an earlier one would change the
// drawing order. Quads with textures A, A, B, A make three runs. A null texture means plain white
// and a null program the standard one, but they are compared as given here.
void Renderer::addQuad(const Quad& quad, Texture2D* texture, Program* program, BlendFunc blend) {
    if (!commands.empty()) {
        Command& last = commands.back();
        if (!last.custom && last.texture.get() == texture && last.program.get() == program && last.blend == blend) {
            ++last.quadCount;
            quads.push_back(quad);
            return;
        }
    }
    Command& run = commands.emplace_back();
    // Taken before the push, so it is the index of this quad. As quads are only appended, the
    // quads of a run lie side by side.
    run.firstQuad = quads.size();
    run.quadCount = 1;
    run.texture = texture;
    run.program = program;
    run.blend = blend;
    quads.push_back(quad);
}

// Ends the current run, and after the command render() forgets the known GL state, so the command
// may change bindings, blending and the viewport.
void Renderer::addCustom(std::function<void()> command) {
    PAW_ASSERT(command, "adding an empty custom command");
    if (!command) return;
    commands.emplace_back().custom = std::move(command);
}

// For commands that leave alone the state drawRun remembers. The run after it then needs no new
// bindings or upload; a command that does change such state would make later runs draw with the
// wrong one.
void Renderer::addStateKeepingCustom(std::function<void()> command) {
    PAW_ASSERT(command, "adding an empty custom command");
    if (!command) return;
    Command& added = commands.emplace_back();
    added.custom = std::move(command);
    added.customKeepsGlState = true;
}

void Renderer::discardQueued() {
    commands.clear();
    quads.clear();
}

void Renderer::resetCounters() {
    drawCallsTotal = 0;
    drawCallsLastRender = 0;
}

// Makes just what is missing, so it can be called at each render and again after releaseGlObjects.
bool Renderer::prepareGlObjects() {
    if (vertexBuffer != 0 && indexBuffer != 0 && whiteTexture) return true;
    if (!whiteTexture) {
        Image white;
        // One opaque white texel leaves the vertex colour unchanged when multiplied, so untextured
        // quads can use the same shader.
        white.initWithSize(1, 1);
        white.setPixel(0, 0, {255, 255, 255, 255});
        whiteTexture = Texture2D::createWithImage(&white);
        if (!whiteTexture) return false;
    }
    if (vertexBuffer == 0) glGenBuffers(1, &vertexBuffer);
    if (indexBuffer == 0) {
        std::vector<GLushort> indices(kMaxQuadsPerUpload * 6);
        for (size_t i = 0; i < kMaxQuadsPerUpload; ++i) {
            // Corners are stored top-left, bottom-left, top-right, bottom-right.
            auto base = static_cast<GLushort>(i * 4);
            GLushort* out = &indices[i * 6];
            // Two triangles sharing the diagonal from bottom-left to top-right. The second quad
            // has base 4 and gets 4, 5, 6, 7, 6, 5. The last quad has base 65532, so its highest
            // index is 65535, just within a GLushort.
            out[0] = base;
            out[1] = static_cast<GLushort>(base + 1);
            out[2] = static_cast<GLushort>(base + 2);
            out[3] = static_cast<GLushort>(base + 3);
            out[4] = static_cast<GLushort>(base + 2);
            out[5] = static_cast<GLushort>(base + 1);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    if (checkGlError("renderer buffers")) {
        Log::error(kTag, "cannot make the vertex and index buffers");
        return false;
    }
    return true;
}

void Renderer::releaseGlObjects() {
    if (vertexBuffer != 0) glDeleteBuffers(1, &vertexBuffer);
    if (indexBuffer != 0) glDeleteBuffers(1, &indexBuffer);
    vertexBuffer = 0;
    indexBuffer = 0;
    whiteTexture.reset();
    // The remembered names refer to deleted objects, and GL may hand the same numbers out again.
    forgetGlState();
}

// Makes the next run set everything anew. The upload count is zeroed too, because the vertex
// buffer may hold other quads by then.
void Renderer::forgetGlState() {
    boundProgram = nullptr;
    boundTexture = 0;
    blendKnown = false;
    vertexStateKnown = false;
    viewportKnown = false;
    uploadedQuadCount = 0;
}

// True when each texel of the run's quads falls on exactly one window pixel, where nearest and
// linear sampling give the same colour. One quad that fails decides for the whole run, as the
// sampling is set once per run.
bool Renderer::drawsTexelForPixel(const Command& run, const Texture2D& texture) {
    if (!viewportKnown) {
        // glGetIntegerv can be slow, so the viewport is read once and kept until forgetGlState.
        glGetIntegerv(GL_VIEWPORT, viewport);
        viewportKnown = true;
    }
    // Column-major, so m[0], m[4] and m[12] make up the row for x. The w component is taken as 1,
    // which holds for projections without perspective.
    const float* m = projections.back().data();
    const auto texelsWide = static_cast<float>(texture.getPixelsWide());
    const auto texelsHigh = static_cast<float>(texture.getPixelsHigh());
    // The tolerance of a thousandth takes up float rounding: 19.9996 counts as whole, 20.01 does
    // not.
    auto whole = [](float value) { return std::fabs(value - std::round(value)) < 1e-3f; };
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    for (size_t i = run.firstQuad; i < run.firstQuad + run.quadCount; ++i) {
        const Quad& quad = drawingQuads[i];
        // Window pixels of the corners, as the projection and the viewport place them.
        auto pixelX = [&](const QuadVertex& c) { return viewport[0] + (m[0] * c.x + m[4] * c.y + m[12] + 1) * 0.5f * viewport[2]; };
        auto pixelY = [&](const QuadVertex& c) { return viewport[1] + (m[1] * c.x + m[5] * c.y + m[13] + 1) * 0.5f * viewport[3]; };
        const float left = pixelX(quad.topLeft), right = pixelX(quad.topRight);
        const float top = pixelY(quad.topLeft), bottom = pixelY(quad.bottomLeft);
        // Opposite edges must agree in pixels and in texture coordinates, which rules out rotated,
        // skewed and free-form quads.
        const bool upright = same(left, pixelX(quad.bottomLeft)) && same(right, pixelX(quad.bottomRight)) &&
                             same(top, pixelY(quad.topRight)) && same(bottom, pixelY(quad.bottomRight)) &&
                             quad.topLeft.u == quad.bottomLeft.u && quad.topRight.u == quad.bottomRight.u &&
                             quad.topLeft.v == quad.topRight.v && quad.bottomLeft.v == quad.bottomRight.v;
        if (!upright || !whole(left) || !whole(right) || !whole(top) || !whole(bottom)) return false;
        const float u0 = quad.topLeft.u * texelsWide, u1 = quad.topRight.u * texelsWide;
        const float v0 = quad.topLeft.v * texelsHigh, v1 = quad.bottomLeft.v * texelsHigh;
        // With 64 texels across, u from 0.25 to 0.75 starts at texel 16 and spans 32, so the quad
        // has to be 32 pixels wide. Absolute differences let mirrored pictures pass.
        if (!whole(u0) || !whole(v0) || !same(std::fabs(u1 - u0), std::fabs(right - left)) ||
            !same(std::fabs(v1 - v0), std::fabs(top - bottom))) {
            return false;
        }
    }
    return true;
}

void Renderer::uploadVertices(size_t firstQuad, size_t quadCount) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Orphaning the buffer each time lets the driver hand out fresh storage instead of waiting for draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * sizeof(Quad)), drawingQuads.data() + firstQuad,
                 GL_STREAM_DRAW);
    // drawRun uses this range to tell whether its quads are already in the buffer and where they
    // start.
    uploadedFirstQuad = firstQuad;
    uploadedQuadCount = quadCount;
}

// Draws one run, touching only the GL state that differs from what the renderer remembers. Expects
// prepareGlObjects to have succeeded in this render().
void Renderer::drawRun(const Command& run) {
    Program* standard = ProgramCache::getInstance().getProgram(ProgramCache::kStandardSprite);
    Program* program = run.program ? run.program.get() : standard;
    if (!program) return;
    // The program in use is used again when a uniform changed between two runs; otherwise the new
    // value would wait for the next change of program.
    if (program != boundProgram || program->hasPendingUniforms()) {
        program->use();
        boundProgram = program;
    }
    program->applyProjection(projections.back().data(), projectionSerial);

    if (!vertexStateKnown) {
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        constexpr auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        glEnableVertexAttribArray(Program::kAttributePosition);
        glEnableVertexAttribArray(Program::kAttributeTexCoord);
        glEnableVertexAttribArray(Program::kAttributeColor);
        // Two floats feed a vec4 attribute. GL fills in z = 0 and w = 1, and without that w the
        // translation in the matrix would be lost.
        glVertexAttribPointer(Program::kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        glVertexAttribPointer(Program::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        glVertexAttribPointer(Program::kAttributeColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
        // The pointers name the buffer, not its contents, so later uploads into the same buffer
        // leave them valid.
        vertexStateKnown = true;
    }

    GLuint textureName = run.texture ? run.texture->getName() : whiteTexture->getName();
    if (textureName != boundTexture) {
        glBindTexture(GL_TEXTURE_2D, textureName);
        boundTexture = textureName;
    }
    // A sprite shown at its own size on whole pixels (every picture of a frame of the design's size)
    // costs a software rasteriser a quarter less sampled nearest, for the same colours. A program of
    // its own may read its texture anywhere, so it keeps the texture's sampling.
    if (run.texture && program == standard && run.texture->isAntiAliased()) {
        run.texture->sampleNearestWhileBound(drawsTexelForPixel(run, *run.texture));
    }
    // boundBlend means something only while blendKnown is set, so that is tested first.
    if (!blendKnown || !(run.blend == boundBlend)) {
        if (run.blend.isDisabled()) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(run.blend.src, run.blend.dst);
        }
        boundBlend = run.blend;
        blendKnown = true;
    }

    size_t next = run.firstQuad;
    size_t end = run.firstQuad + run.quadCount;
    while (next < end) {
        bool uploaded = uploadedQuadCount > 0 && next >= uploadedFirstQuad &&
                        next < uploadedFirstQuad + uploadedQuadCount;
        // Uploads past the end of this run, up to the limit, so that later runs find their quads
        // in place. With runs of 10 and 5 quads, the first uploads all 15 and the second uploads
        // nothing.
        if (!uploaded) uploadVertices(next, std::min(kMaxQuadsPerUpload, drawingQuads.size() - next));
        // Stops at the end of the run or of the upload, whichever comes first. A run of 20000
        // quads is drawn as 16384 and then 3616.
        size_t count = std::min(end, uploadedFirstQuad + uploadedQuadCount) - next;
        // A byte offset into the index buffer: six indices of two bytes per quad, so the quad 10
        // places into the upload starts at byte 120.
        size_t indexOffset = (next - uploadedFirstQuad) * 6 * sizeof(GLushort);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(indexOffset));
        ++drawCallsLastRender;
        ++drawCallsTotal;
        next += count;
    }
}

void Renderer::render() {
    PAW_ASSERT(!rendering, "render() called from a command that render() is carrying out");
    if (rendering) return;
    drawCallsLastRender = 0;
    if (commands.empty()) {
        quads.clear();
        return;
    }
    // What custom commands queue while this runs waits for the next render().
    std::swap(commands, drawingCommands);
    std::swap(quads, drawingQuads);
    rendering = true;
    // When the GL objects cannot be made, the queue is dropped below without being drawn, and its
    // custom commands do not run.
    if (prepareGlObjects()) {
        // Other code may have used GL since the last render(), and the vertex buffer still holds
        // the previous frame's quads.
        forgetGlState();
        for (const Command& command : drawingCommands) {
            if (command.custom) {
                command.custom();
                if (!command.customKeepsGlState) forgetGlState();
            } else {
                drawRun(command);
            }
        }
        if (checkingErrorsEachRender) checkGlError("render");
    }
    rendering = false;
    drawingCommands.clear();
    drawingQuads.clear();
}

// The world rectangle as framebuffer pixels, through the projection and viewport in use when the command
// runs: right for the frame and for a render target alike, whatever the design-to-pixel scale.
Renderer::PixelBox Renderer::toPixels(const Rect& world) const {
    const float* m = getProjection();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto windowX = [&](float x, float y) { return viewport[0] + (m[0] * x + m[4] * y + m[12] + 1) * 0.5f * viewport[2]; };
    auto windowY = [&](float x, float y) { return viewport[1] + (m[1] * x + m[5] * y + m[13] + 1) * 0.5f * viewport[3]; };
    // Two opposite corners are enough as long as the projection does not rotate. With a 100 by 50
    // projection on a 200 by 100 viewport, the corners (10, 5) and (30, 25) give the box 20, 10,
    // 40, 40.
    float x0 = windowX(world.getMinX(), world.getMinY()), x1 = windowX(world.getMaxX(), world.getMaxY());
    float y0 = windowY(world.getMinX(), world.getMinY()), y1 = windowY(world.getMaxX(), world.getMaxY());
    // Round to the nearest pixel edge, so that an area on whole pixels clips exactly there.
    auto left = static_cast<GLint>(std::lround(std::min(x0, x1)));
    auto right = static_cast<GLint>(std::lround(std::max(x0, x1)));
    auto bottom = static_cast<GLint>(std::lround(std::min(y0, y1)));
    auto top = static_cast<GLint>(std::lround(std::max(y0, y1)));
    // Taking min and max first keeps the sizes right even when the projection flips an axis.
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

// Acts on GL at once, so for queued drawing it belongs in a custom command, with its popClip in a
// later one.
void Renderer::pushClip(const Rect& world) {
    PixelBox box = toPixels(world);
    if (!clips.empty()) {
        const PixelBox& outer = clips.back();
        GLint left = std::max(box.x, outer.x), bottom = std::max(box.y, outer.y);
        GLint right = std::min(box.x + box.width, outer.x + outer.width);
        GLint top = std::min(box.y + box.height, outer.y + outer.height);
        // An inner area cannot reach outside the outer one: x 80 to 130 inside 0 to 100 leaves a
        // width of 20. Areas that do not meet get size 0, which draws nothing; glScissor rejects
        // negative sizes.
        box = {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
    }
    clips.push_back(box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
}

// Stored boxes are already cut to the ones below them, so the new top can be set as it is. With no
// clip left the scissor test goes off, and an extra pop does no more than that.
void Renderer::popClip() {
    if (!clips.empty()) clips.pop_back();
    if (clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glScissor(clips.back().x, clips.back().y, clips.back().width, clips.back().height);
    }
}

}  // namespace engine
