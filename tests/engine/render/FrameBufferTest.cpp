/*
 * Draws small textures into an off-screen framebuffer through the renderer's queue, reads the
 * pixels back and compares them with colours worked out by hand. Each drawing goes through
 * queueDrawInto, which only queues a bind, a quad and an unbind; they run when the test calls
 * render(). The target and the texture therefore have to stay alive until then, and readPixels
 * gives the new content only after it.
 */
#include "engine/render/FrameBuffer.h"

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/DrawHelpers.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::FrameBuffer;
using engine::Image;
using engine::Renderer;
using engine::Texture2D;
using rendertest::makeImage;
using rendertest::rectQuad;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

class FrameBufferTest : public testsupport::GlTest {
protected:
    Renderer& renderer = Renderer::getInstance();

    // Queues drawing `texture` over the whole of `target`, the way a render target does it.
    void queueDrawInto(FrameBuffer* target, Texture2D* texture, bool clearFirst) {
        // Worked out now and captured by value, because the lambda runs during render(), when this
        // function's locals are gone. The target is captured as a bare pointer and has to live
        // that long.
        auto projection = Renderer::orthographic(target->getPixelsWide(), target->getPixelsHigh());
        renderer.addCustom([this, target, projection, clearFirst] {
            target->bind();
            renderer.pushProjection(projection.data());
            // glClear acts on whichever framebuffer is bound, so the clear has to follow bind()
            // and come before the quad.
            if (clearFirst) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        });
        renderer.addQuad(rectQuad(0, 0, static_cast<float>(target->getPixelsWide()),
                                  static_cast<float>(target->getPixelsHigh())),
                         texture, nullptr, BlendFunc::premultiplied());
        // Undoes the set-up in reverse order. As a queued command it runs after the quad; called
        // directly here, it would run before anything was drawn.
        renderer.addCustom([this, target] {
            renderer.popProjection();
            target->unbind();
        });
    }
};

TEST_F(FrameBufferTest, ReadBackIsUprightAndBindingIsRestored) {
    FrameBuffer* target = FrameBuffer::create(6, 4);
    ASSERT_NE(target, nullptr);
    // Top row red, the rest blue.
    std::vector<Color4B> pixels(24, kBlue);
    for (int x = 0; x < 6; ++x) pixels[static_cast<size_t>(x)] = kRed;
    Texture2D* picture = Texture2D::createWithImage(makeImage(6, 4, pixels));
    // Nearest filtering with one texel per target pixel, so the colours can be compared exactly.
    picture->setAliasTexParameters();
    queueDrawInto(target, picture, true);
    renderer.render();

    // A binding or a 6 x 4 viewport left behind would send or squash all later drawing, so both
    // must be the fixture's again.
    GLint binding = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(binding), frameBuffer);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);

    // Starts at 1 x 1 on purpose: the size checks below show that readPixels gives the image the
    // target's size.
    Image* read = Image::create(1, 1);
    ASSERT_TRUE(target->readPixels(read));
    ASSERT_EQ(read->getWidth(), 6);
    ASSERT_EQ(read->getHeight(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(read->getPixel(x, y), y == 0 ? kRed : kBlue) << x << "," << y;
    }
    // Nothing was drawn into the test's own framebuffer.
    EXPECT_EQ(testsupport::readPixel(0, 0), (Color4B{0, 0, 0, 0}));
}

TEST_F(FrameBufferTest, NearestAndLinearFilteringDiffer) {
    // A black and a white texel stretched over 8 pixels: nearest gives a hard edge in the middle, linear a ramp.
    Texture2D* picture = Texture2D::createWithImage(makeImage(2, 1, {kBlack, kWhite}));
    FrameBuffer* target = FrameBuffer::create(8, 1);
    ASSERT_NE(target, nullptr);
    Image* read = Image::create(1, 1);

    picture->setAliasTexParameters();
    EXPECT_FALSE(picture->isAntiAliased());
    queueDrawInto(target, picture, true);
    renderer.render();
    ASSERT_TRUE(target->readPixels(read));
    // Pixel x samples at (x + 0.5) / 8. Pixel 3 gives 0.4375, in the black texel, and pixel 4
    // gives 0.5625, in the white one.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(read->getPixel(x, 0), x < 4 ? kBlack : kWhite) << x;

    picture->setAntiAliasTexParameters();
    queueDrawInto(target, picture, true);
    renderer.render();
    ASSERT_TRUE(target->readPixels(read));
    EXPECT_EQ(read->getPixel(0, 0), kBlack);
    EXPECT_EQ(read->getPixel(7, 0), kWhite);
    // The texel centres lie at 0.25 and 0.75, and the ramp runs between them. Pixel 2 samples at
    // 0.3125, an eighth of the way up, and pixel 5 at 0.6875, seven eighths; pixel 1 still lies
    // before the ramp.
    for (int x = 2; x <= 5; ++x) {
        EXPECT_GT(read->getPixel(x, 0).r, 0) << x;
        EXPECT_LT(read->getPixel(x, 0).r, 255) << x;
        EXPECT_LT(read->getPixel(x - 1, 0).r, read->getPixel(x, 0).r) << x;
    }
}

TEST_F(FrameBufferTest, DrawingWithoutClearKeepsTheContent) {
    FrameBuffer* target = FrameBuffer::create(4, 4);
    ASSERT_NE(target, nullptr);
    queueDrawInto(target, Texture2D::createWithImage(makeImage(1, 1, {kRed})), true);
    renderer.render();
    // A half-transparent layer on top, without clearing: the red below must still show through.
    queueDrawInto(target, Texture2D::createWithImage(makeImage(1, 1, {{0, 0, 255, 128}})), false);
    renderer.render();
    Image* read = Image::create(1, 1);
    ASSERT_TRUE(target->readPixels(read));
    Color4B got = read->getPixel(2, 2);
    // The layer's blue is premultiplied to (0, 0, 128, 128). The red below keeps 1 - 128/255 of
    // its 255, which is 127, and alpha adds up to 128 + 127 = 255.
    EXPECT_TRUE(rendertest::near(got, {127, 0, 128, 255}, 1)) << got;
}

TEST_F(FrameBufferTest, EmptySizeGivesNullAndALogLine) {
    testsupport::CapturedLog log;
    // One side of zero is enough to be refused, even though the other is valid.
    EXPECT_EQ(FrameBuffer::create(0, 5), nullptr);
    EXPECT_EQ(log.count("framebuffer: cannot make a framebuffer of 0x5 pixels"), 1) << log.text();
}

}  // namespace
