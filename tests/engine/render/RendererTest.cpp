/*
 * Queues textured quads and custom commands on the shared renderer, flushes them with render(),
 * then reads the frame buffer back to check the result. Pixel checks pin down placement,
 * premultiplied blending, queue order and sampling; draw-call counts pin down which neighbouring
 * quads share a batch. Commands run during render() and not when they are queued, so a read-back
 * has to follow the flush, and whatever a queued lambda refers to has to live until then.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ProgramCache.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/DrawHelpers.h"
#include "tests/support/GlTest.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Renderer;
using engine::Texture2D;
using rendertest::makeImage;
using rendertest::rectQuad;

namespace {

// With alpha 255 these read the same straight or premultiplied, so read-backs can be compared with
// them exactly.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
// What a pixel holds when nothing was drawn on it. The checks for spilling rely on the frame
// starting out like this.
constexpr Color4B kClear{0, 0, 0, 0};

class RendererTest : public testsupport::GlTest {
protected:
    Renderer& renderer = Renderer::getInstance();

    // A single texel stretched over whatever quad uses it, so an opaque `color` comes back
    // unchanged from every pixel the quad covers.
    Texture2D* solidTexture(Color4B color) {
        Texture2D* texture = Texture2D::createWithImage(makeImage(1, 1, {color}));
        texture->setAliasTexParameters();
        return texture;
    }
    // The clear is itself a queued command, so it keeps its place among the quads. The lambda
    // copies the four values because it runs in render(), after this function has returned.
    void queueClear(float r, float g, float b, float a) {
        renderer.addCustom([=] {
            glClearColor(r, g, b, a);
            glClear(GL_COLOR_BUFFER_BIT);
        });
    }
};

TEST_F(RendererTest, DrawsEveryTexelAtItsPixel) {
    // 4 x 3 distinct texels; the quad sits on whole pixels, so the read-back must match exactly.
    std::vector<Color4B> texels;
    // The steps keep every channel within a byte (i = 11 gives 220, 35, 77) and make the texels
    // differ, so a flipped, shifted or swapped picture cannot compare equal.
    for (int i = 0; i < 12; ++i) texels.push_back({static_cast<uint8_t>(20 * i), static_cast<uint8_t>(255 - 20 * i),
                                                   static_cast<uint8_t>(i * 7), 255});
    Texture2D* texture = Texture2D::createWithImage(makeImage(4, 3, texels));
    texture->setAliasTexParameters();
    renderer.addQuad(rectQuad(10, 20, 4, 3), texture, nullptr, BlendFunc::premultiplied());
    renderer.render();

    EXPECT_EQ(testsupport::readPixelsUpright(10, 20, 4, 3), texels);
    // Nothing spills outside the quad.
    EXPECT_EQ(testsupport::readPixel(9, 20), kClear);
    // The quad covers x 10 to 13 and y 20 to 22, so 14 and 23 are the first column and row beyond
    // it.
    EXPECT_EQ(testsupport::readPixel(14, 20), kClear);
    EXPECT_EQ(testsupport::readPixel(10, 19), kClear);
    EXPECT_EQ(testsupport::readPixel(10, 23), kClear);
}

TEST_F(RendererTest, HalfTransparentPictureBlendsPremultipliedOverColour) {
    queueClear(0, 0, 1, 1);
    Texture2D* halfRed = solidTexture({255, 0, 0, 128});
    renderer.addQuad(rectQuad(0, 0, 8, 8), halfRed, nullptr, BlendFunc::premultiplied());
    // The vertex colour is premultiplied too: half opacity halves every channel.
    renderer.addQuad(rectQuad(8, 0, 8, 8, {0.5f, 0.5f, 0.5f, 0.5f}), solidTexture(kGreen), nullptr,
                     BlendFunc::premultiplied());
    renderer.render();

    // src (128, 0, 0, 128) + dst (0, 0, 255, 255) * (1 - 128/255). Drawn with straight alpha the red would be 64.
    Color4B got = testsupport::readPixel(4, 4);
    // The opaque blue keeps 255 * (1 - 128/255) = 127. The tolerance of 1 leaves room for rounding
    // in 8-bit blending.
    EXPECT_TRUE(rendertest::near(got, {128, 0, 127, 255}, 1)) << got;
    got = testsupport::readPixel(12, 4);
    EXPECT_TRUE(rendertest::near(got, {0, 128, 127, 255}, 1)) << got;
}

TEST_F(RendererTest, ConsecutiveQuadsSharingStateAreOneDrawCall) {
    Texture2D* red = solidTexture(kRed);
    Texture2D* green = solidTexture(kGreen);
    engine::Program* standard = engine::ProgramCache::getInstance().getProgram(engine::ProgramCache::kStandardSprite);
    // Built from the standard sources, it draws the same pixels as the cached program but is a
    // separate object. The split is therefore due to the program's identity, not to a different
    // look.
    engine::Program* other =
        engine::Program::createWithSources(engine::Program::standardVertexShader(), engine::Program::standardFragmentShader());
    ASSERT_NE(other, nullptr);

    // One quad and the state it is drawn with; `customBefore` puts an empty custom command in the
    // queue ahead of it.
    struct Step { Texture2D* texture; engine::Program* program; BlendFunc blend; bool customBefore = false; };
    const BlendFunc normal = BlendFunc::premultiplied();
    struct Case { std::string name; std::vector<Step> steps; int drawCalls; };
    // Batches form from neighbours alone. Red, green, red needs three calls, because moving the
    // third quad next to the first would change the drawing order.
    const std::vector<Case> cases = {
        {"same texture, program, blend", {{red, standard, normal}, {red, standard, normal}, {red, standard, normal},
                                          {red, standard, normal}, {red, standard, normal}}, 1},
        {"texture change splits", {{red, standard, normal}, {green, standard, normal}, {red, standard, normal}}, 3},
        {"program change splits", {{red, standard, normal}, {red, other, normal}}, 2},
        {"blend change splits", {{red, standard, normal}, {red, standard, BlendFunc::disabled()}}, 2},
        {"custom command splits", {{red, standard, normal}, {red, standard, normal, true}}, 2},
    };
    for (const Case& c : cases) {
        // Quads are 2 wide and 3 apart, so quad k covers x 3k and 3k + 1 and the check below can
        // sample it at 3k + 1 without touching its neighbour.
        float x = 0;
        for (const Step& step : c.steps) {
            // Even a command that does nothing has to end the batch: the quads on either side must
            // stay before and after it.
            if (step.customBefore) renderer.addCustom([] {});
            renderer.addQuad(rectQuad(x, 0, 2, 2), step.texture, step.program, step.blend);
            x += 3;
        }
        renderer.render();
        EXPECT_EQ(renderer.getDrawCallsLastFrame(), c.drawCalls) << c.name;
        // Every quad of a batch is drawn, not just its first.
        x = 0;
        for (const Step& step : c.steps) {
            EXPECT_EQ(testsupport::readPixel(static_cast<int>(x) + 1, 1), step.texture == red ? kRed : kGreen)
                << c.name << " at x " << x;
            x += 3;
        }
    }
    // getDrawCallsLastFrame() covers one flush, while this total runs over all five. The sum of 10
    // holds only if the count stood at zero when the test began.
    EXPECT_EQ(renderer.getDrawCalls(), 1 + 3 + 2 + 2 + 2);
}

TEST_F(RendererTest, CustomCommandsRunInQueueOrder) {
    Texture2D* red = solidTexture(kRed);
    renderer.addQuad(rectQuad(0, 0, 4, 4), red, nullptr, BlendFunc::premultiplied());
    queueClear(0, 1, 0, 1);  // wipes the quad drawn before it
    renderer.addQuad(rectQuad(8, 0, 4, 4), red, nullptr, BlendFunc::premultiplied());
    renderer.render();

    // This pixel lies inside the first quad, so green proves the clear ran after it. Red at (9, 1)
    // proves the second quad ran after the clear.
    EXPECT_EQ(testsupport::readPixel(1, 1), kGreen);
    EXPECT_EQ(testsupport::readPixel(9, 1), kRed);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
}

TEST_F(RendererTest, QuadWithoutTextureIsPlainColour) {
    renderer.addQuad(rectQuad(0, 0, 4, 4, {0, 0, 1, 1}), nullptr, nullptr, BlendFunc::premultiplied());
    renderer.render();
    EXPECT_EQ(testsupport::readPixel(2, 2), kBlue);
}

TEST_F(RendererTest, QueueLongerThanOneUploadDrawsEveryQuadInOrder) {
    // 16-bit indices reach 16384 quads per upload; 20000 quads cross that boundary. Quad i covers pixel
    // (i % 64, (i / 64) % 64), so the last quad on each pixel decides its colour.
    constexpr int kQuads = 20000;
    Texture2D* white = solidTexture(kWhite);
    for (int i = 0; i < kQuads; ++i) {
        // Quads stacked on one pixel are 4096 apart, and 4096 % 251 is 80, so neighbours in a
        // stack differ clearly in shade and a wrong order shows. Dividing by 255 makes the shade
        // read back as the byte i % 251.
        float shade = static_cast<float>(i % 251) / 255.0f;
        renderer.addQuad(rectQuad(static_cast<float>(i % 64), static_cast<float>((i / 64) % 64), 1, 1,
                                  {shade, 1 - shade, 0, 1}),
                         white, nullptr, BlendFunc::disabled());
    }
    renderer.render();
    // All quads share their state, so the upload limit alone splits them: 16384 in the first call
    // and 3616 in the second.
    EXPECT_EQ(renderer.getDrawCallsLastFrame(), 2);
    for (int i : {0, 4095, 4096, 16383, 16384, 16385, kQuads - 1}) {
        int pixel = i % 4096;
        // Climbs to the topmost quad on the pixel. From i = 0 it reaches 16384, the first quad of
        // the second upload, whose shade is 69; from i = 4095 it stops at 16383, the last of the
        // first upload.
        int last = i;
        while (last + 4096 < kQuads) last += 4096;
        auto shade = static_cast<uint8_t>(last % 251);
        Color4B got = testsupport::readPixel(pixel % 64, pixel / 64);
        EXPECT_TRUE(rendertest::near(got, {shade, static_cast<uint8_t>(255 - shade), 0, 255}, 1))
            << "quad " << last << " got " << got;
    }
}

TEST_F(RendererTest, ProjectionStackIsRestoredByPop) {
    // A projection of twice the area halves everything drawn under it.
    auto wide = Renderer::orthographic(2 * kWidth, 2 * kHeight);
    Texture2D* red = solidTexture(kRed);
    // Pushed from inside the queue, so it affects just the quads queued after it. Capturing `wide`
    // by reference works because render() runs before it goes out of scope.
    renderer.addCustom([&] { renderer.pushProjection(wide.data()); });
    renderer.addQuad(rectQuad(0, 0, 8, 8), red, nullptr, BlendFunc::premultiplied());
    renderer.addCustom([&] { renderer.popProjection(); });
    renderer.addQuad(rectQuad(32, 0, 8, 8), red, nullptr, BlendFunc::premultiplied());
    renderer.render();

    // Under the wide projection the 8 x 8 quad shrinks to 4 x 4 pixels, so (3, 3) is inside and
    // (5, 5) outside. After the pop the second quad reaches its full size, with its far corner at
    // (39, 7); still halved, it would end at x 19.
    EXPECT_EQ(testsupport::readPixel(3, 3), kRed);
    EXPECT_EQ(testsupport::readPixel(5, 5), kClear);
    EXPECT_EQ(testsupport::readPixel(39, 7), kRed);
}

// A smooth picture drawn at its own size on whole pixels is sampled nearest, which reads the same
// texels for less work; anywhere else (between pixels, scaled) it stays smooth, so it never turns blocky.
TEST_F(RendererTest, OnlyAPictureShownTexelForPixelIsSampledNearest) {
    // Columns alternating red and blue: any blend of neighbours shows as purple.
    std::vector<Color4B> texels;
    // The width of 8 is even, so both rows start with red and the stripes run straight up.
    for (int i = 0; i < 16; ++i) texels.push_back(i % 2 ? kBlue : kRed);
    Texture2D* texture = Texture2D::createWithImage(makeImage(8, 2, texels));
    const struct {
        const char* what;
        float x, y, width, height;
        bool exactTexels;
    } cases[] = {
        {"its own size on whole pixels", 10, 20, 8, 2, true},
        {"half a pixel to the right", 10.5f, 20, 8, 2, false},
        {"twice its size", 10, 20, 16, 4, false},
    };
    for (const auto& c : cases) {
        queueClear(0, 0, 0, 0);
        renderer.addQuad(rectQuad(c.x, c.y, c.width, c.height), texture, nullptr, BlendFunc::premultiplied());
        renderer.render();
        int blended = 0;
        // Six inner pixels, clear of the picture's edges. Half a pixel off, a pixel centre falls
        // midway between two texels; at twice the size it falls a quarter of the way, so in both
        // cases all six are mixed.
        for (int x = 11; x < 17; ++x) {
            const Color4B seen = testsupport::readPixel(x, 20);
            blended += seen.r > 0 && seen.b > 0;
        }
        EXPECT_EQ(blended, c.exactTexels ? 0 : 6) << c.what;
        GLint filter = 0;
        // The filter query answers for the bound texture. The exact case comes first, so the later
        // ones also show that GL's filter goes back to linear.
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, c.exactTexels ? GL_NEAREST : GL_LINEAR) << c.what;
    }
    EXPECT_TRUE(texture->isAntiAliased()) << "the picture's own sampling is still smooth";
}

}  // namespace
