/*
 * Gives each drawing test a framebuffer of its own on a GL context shared by the whole process.
 * SetUp makes the context current, builds a texture-backed framebuffer and points the renderer at
 * it; the test draws and reads pixels back; TearDown empties the engine's queue and pool before it
 * deletes the GL objects.
 */
#include "tests/support/GlTest.h"

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "platform/native/headless/HeadlessGlContext.h"

namespace testsupport {

bool ensureGlContext() {
    // Kept for the whole process and never destroyed: the engine's caches hold GL objects until exit.
    static platform::HeadlessGlContext* context = nullptr;
    // The pointer is set only after create() succeeds, so a failed attempt leaves it null and the
    // next call tries again.
    if (!context) {
        auto created = std::make_unique<platform::HeadlessGlContext>();
        if (!created->create()) return false;
        context = created.release();
    }
    return context->makeCurrent();
}

std::vector<engine::Color4B> readPixelsUpright(int x, int y, int w, int h) {
    std::vector<engine::Color4B> raw(static_cast<size_t>(w) * static_cast<size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<engine::Color4B> upright(raw.size());
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            // GL returns the bottom row first: with h = 4, upright row 0 comes from raw row 3.
            upright[static_cast<size_t>(row * w + column)] = raw[static_cast<size_t>((h - 1 - row) * w + column)];
        }
    }
    return upright;
}

engine::Color4B readPixel(int x, int y) { return readPixelsUpright(x, y, 1, 1)[0]; }

void GlTest::SetUp() {
    ASSERT_TRUE(ensureGlContext()) << "no headless GL context (EGL surfaceless)";
    glGenTextures(1, &colorTexture);
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    // The null pointer reserves storage without filling it; the glClear below gives the pixels
    // their first defined value.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    auto projection = engine::Renderer::orthographic(kWidth, kHeight);
    engine::Renderer::getInstance().setProjection(projection.data());
    engine::Renderer::getInstance().resetCounters();
}

void GlTest::TearDown() {
    // What the test queued but never drew is dropped here, so it cannot appear in the next test's
    // framebuffer.
    engine::Renderer::getInstance().discardQueued();
    engine::AutoreleasePool::getInstance().drain();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GoogleTest calls TearDown even when an assertion stopped SetUp early, so either name may
    // still be 0.
    if (frameBuffer) glDeleteFramebuffers(1, &frameBuffer);
    if (colorTexture) glDeleteTextures(1, &colorTexture);
    frameBuffer = 0;
    colorTexture = 0;
    // Fails the test for a GL error still pending from its drawing or from the clean-up above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace testsupport

namespace engine {
// Stands in the namespace of Color4B because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(const Color4B& color, std::ostream* out) { *out << color; }
}  // namespace engine
