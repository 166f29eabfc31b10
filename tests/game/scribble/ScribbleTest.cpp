/*
 * Checks the brush painting core by stamping onto off-screen canvases and reading the pixels back.
 * A test writes small pictures into a temporary folder that serves as asset root, chooses a target
 * (the picture whose pixels are laid down) and a brush (the shape, with a paint or erase mode),
 * then paints at a point or along a segment. Nothing is painted until a target is chosen. A
 * segment is cut into evenly spaced stamps by Scribble::interpolate, which is also tested alone.
 * Nodes, images and textures stay alive through the shared autorelease pool and texture cache,
 * which are cleared after each fixture test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "depents/Scribble2/Scribble.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/AssertionWatch.h"

using namespace engine;
using testsupport::CapturedLog;
using testsupport::TempDir;

namespace {

// Each of these is either fully transparent or fully opaque, so premultiplied alpha leaves them
// unchanged and canvas pixels can be compared with them exactly.
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};

/// Pictures made for one test, in a folder that is the asset root while the test runs.
class ScribbleTest : public ::testing::Test {
protected:
    // The graphics context has to exist before any texture or canvas is made. With no search
    // paths, a picture's name is looked up in the test's own folder.
    void SetUp() override {
        ASSERT_TRUE(testsupport::ensureGlContext());
        Files::getInstance().setAssetRoot(assets.path());
        Files::getInstance().setSearchPaths({});
    }
    // The order matters: objects waiting in the pool still hold their textures, so the pool is
    // drained before unused textures are dropped. Several tests reuse names such as red.png at
    // different sizes, and a leftover texture would be served in place of the new file.
    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        TextureCache::getInstance().removeUnusedTextures();
    }

    /// Writes a picture whose pixel (x, y from the top) is `color(x, y)`.
    template <typename ColorAt>
    std::string makePicture(const std::string& name, int width, int height, ColorAt color) {
        Image* image = Image::create(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image->setPixel(x, y, color(x, y));
        // An expectation and not an assertion, because the assertion macros cannot be used in a
        // function that returns a value. What is returned is the bare name, which is resolved
        // against the asset root.
        EXPECT_TRUE(image->saveToFile(assets.file(name)));
        return name;
    }
    std::string makeSolid(const std::string& name, int width, int height, Color4B color) {
        return makePicture(name, width, height, [=](int, int) { return color; });
    }
    /// A 64 x 64 brush that is opaque only at its centre pixel, so each stamp marks exactly one pixel.
    std::string makeDotBrush() {
        return makePicture("dot_brush.png", 64, 64, [](int x, int y) { return x == 32 && y == 32 ? kRed : kClear; });
    }
    /// A round 64-unit brush with a soft rim, like the game's.
    std::string makeRoundBrush() {
        return makePicture("round_brush.png", 64, 64, [](int x, int y) {
            // Distance from the pixel's centre to the brush's centre. Alpha is 128 at a distance
            // of 31, full from about 30 inwards and zero from 32 outwards, so the rim is about two
            // units wide.
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            auto alpha = static_cast<uint8_t>(std::clamp((32 - d) * 128.0f, 0.0f, 255.0f));
            return Color4B{255, 255, 255, alpha};
        });
    }

    /// The canvas read back, upright: element [yFromTop * width + x].
    static std::vector<Color4B> canvasPixels(ScribbleNode* node) {
        // Each call reads the whole canvas back into a new image, so the result is a snapshot that
        // later stamps do not change.
        Image* image = node->getCanvas()->newImage();
        std::vector<Color4B> pixels;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) pixels.push_back(image->getPixel(x, y));
        return pixels;
    }
    static Color4B canvasPixel(ScribbleNode* node, int x, int yFromBottom) {
        Image* image = node->getCanvas()->newImage();
        // Flips the row, since images count from the top: on a canvas 32 high, 15 from the bottom
        // is row 16.
        return image->getPixel(x, image->getHeight() - 1 - yFromBottom);
    }

    /// A node whose canvas lies with its lower-left corner at the world origin, so world and canvas
    /// points are the same.
    static ScribbleNode* makeNode(int width, int height) {
        // The node is placed by its centre, hence half the size. The same position serves as the
        // point for a stamp that covers the whole canvas. The caller gets a plain pointer and does
        // not release it; it is good until the pool is drained.
        ScribbleNode* node = ScribbleNode::create(width, height);
        node->setPosition(Vec2(width / 2.0f, height / 2.0f));
        node->resetCanvas();
        return node;
    }

    // Belongs to the fixture, so the folder outlives TearDown and any late reading of a picture.
    TempDir assets;
};

// Goes by alpha alone: a pixel with alpha 0 counts as clear whatever its colour.
int countNonClear(const std::vector<Color4B>& pixels) {
    int count = 0;
    for (const Color4B& pixel : pixels) count += pixel.a != 0;
    return count;
}

}  // namespace

TEST(ScribbleShader, IsTheExportedTextByteForByte) {
    // Asserted, not just expected, because the last check reads index 914, which is inside the
    // text only if it has this length.
    ASSERT_EQ(915u, std::strlen(ScribbleShader_frag));
    EXPECT_EQ(0, std::strncmp(ScribbleShader_frag, "\n#ifdef GL_ES\n precision highp float; \n#endif\n varying vec4", 59));
    // The two discards treat equality differently: a brush texel exactly at its threshold is
    // dropped, while a target texel exactly at its threshold is kept.
    EXPECT_NE(nullptr, std::strstr(ScribbleShader_frag, "if ( texColor.a <= f_alpha_value_brush ) discard;"));
    EXPECT_NE(nullptr, std::strstr(ScribbleShader_frag, "if ( texColor1.a < f_alpha_value_target ) discard;"));
    EXPECT_EQ('}', ScribbleShader_frag[914]);
}

TEST(ScribbleInterpolate, StampsEveryStepFromTheStartAndNeverAtTheEnd) {
    struct Case {
        Vec2 from, to;
        float step;
        std::vector<float> along;  // distances from `from` of the expected stamps
    };
    const Case cases[] = {
        {{10, 10}, {10, 10}, 16, {}},             // no movement
        {{10, 10}, {10.6f, 10.6f}, 16, {}},       // under one unit
        {{0, 0}, {40, 0}, 16, {0, 16, 32}},       // the end point itself is never stamped
        {{5, 5}, {5, 37}, 16, {0, 16}},           // exactly two steps: the end is still left out
        {{0, 0}, {3, 4}, 0, {0, 1, 2, 3, 4}},     // a zero step still advances one unit at a time
        {{0, 0}, {3, 0}, 0.5f, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> points = Scribble::interpolate(c.from, c.to, c.step);
        // The sizes must agree before the loop, which uses the index of a returned point to look
        // up its expected distance.
        ASSERT_EQ(c.along.size(), points.size()) << "from " << c.from << " to " << c.to << " step " << c.step;
        // With no movement there is no direction, but then no points are expected either and the
        // value is not used.
        Vec2 direction = (c.to - c.from).normalized();
        for (size_t i = 0; i < points.size(); ++i) {
            Vec2 expected = c.from + direction * c.along[i];
            EXPECT_NEAR(expected.x, points[i].x, 1e-4) << i;
            EXPECT_NEAR(expected.y, points[i].y, 1e-4) << i;
        }
    }
}

TEST_F(ScribbleTest, ShortSegmentPaintsNothingAndFortyUnitsStampThreeTimes) {
    ScribbleNode* node = makeNode(128, 32);
    ASSERT_TRUE(node->useBrush(makeDotBrush(), Scribble::ePaint));
    ASSERT_TRUE(node->useTarget(makeSolid("red.png", 128, 32, kRed)));

    // Half a unit each way is a length of about 0.71, below the one unit a segment needs before it
    // is stamped.
    node->paint(Vec2(20, 16), Vec2(20.5f, 16.5f));
    EXPECT_EQ(0, countNonClear(canvasPixels(node)));

    // Stamps come every 16 units from the start: 20, 36 and 52. The next would be at 68, past the
    // end at 60.
    node->paint(Vec2(20, 16), Vec2(60, 16));
    std::vector<Color4B> pixels = canvasPixels(node);
    EXPECT_EQ(3, countNonClear(pixels));
    // The dot sits at (32, 32) from the brush's top-left corner: half a unit right of and below centre.
    for (int x : {20, 36, 52}) EXPECT_EQ(kRed, canvasPixel(node, x, 15)) << "stamp at x " << x;
    EXPECT_EQ(kClear, canvasPixel(node, 60, 15)) << "the segment's end is not stamped";
}

TEST_F(ScribbleTest, WholePictureAsBrushAndTargetIsCopiedByOneCentredStamp) {
    // Varied colours, a transparent corner and a half-transparent band, as a coat picture has.
    std::string coat = makePicture("coat.png", 40, 30, [](int x, int y) -> Color4B {
        if (x < 6 && y < 6) return kClear;
        uint8_t alpha = y >= 20 ? 128 : 255;
        // The factors keep the colours inside a byte: at most 39 * 6 = 234 and 29 * 8 = 232.
        return {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), 200, alpha};
    });
    ScribbleNode* node = makeNode(40, 30);
    node->useTarget(coat);
    node->useBrush(coat, Scribble::ePaint);
    // Brush, target and canvas are the same size, so one stamp at the centre lines them up pixel
    // for pixel.
    node->paint(node->getPosition());

    Image* expected = Image::createWithFile(coat);
    // The canvas holds premultiplied colours and the file does not: a red of 234 at alpha 128 is
    // about 117 on the canvas. Rounding may differ by one in the colours, but alpha must match
    // exactly.
    expected->premultiplyAlpha();
    std::vector<Color4B> pixels = canvasPixels(node);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            Color4B want = expected->getPixel(x, y);
            Color4B got = pixels[y * 40 + x];
            ASSERT_NEAR(want.r, got.r, 1) << x << ", " << y;
            ASSERT_NEAR(want.g, got.g, 1) << x << ", " << y;
            ASSERT_NEAR(want.b, got.b, 1) << x << ", " << y;
            ASSERT_EQ(want.a, got.a) << x << ", " << y;
        }
    }
}

TEST_F(ScribbleTest, EraseRemovesOnlyWhereTheTargetIsOpaque) {
    ScribbleNode* node = makeNode(64, 64);
    std::string green = makeSolid("green.png", 64, 64, kGreen);
    node->useTarget(green);
    node->useBrush(green, Scribble::ePaint);
    node->paint(node->getPosition());
    // Confirms that there is something to erase; on an empty canvas the clear pixel expected at
    // the end would prove nothing.
    ASSERT_EQ(kGreen, canvasPixel(node, 10, 10));

    // Transparent on the left half, opaque on the right half.
    std::string halves = makePicture("halves.png", 64, 64, [](int x, int) { return x < 32 ? kClear : kRed; });
    node->useTarget(halves);
    // In erase mode the picture acts as a mask: its red does not reach the canvas, and its opaque
    // half takes the green away.
    node->useBrush(halves, Scribble::eErase);
    node->paint(node->getPosition());
    EXPECT_EQ(kGreen, canvasPixel(node, 10, 40));
    EXPECT_EQ(kClear, canvasPixel(node, 50, 40));
}

TEST_F(ScribbleTest, ResetCanvasClearsItAndLaterStampsShowTheirOwnColours) {
    ScribbleNode* node = makeNode(64, 64);
    std::string red = makeSolid("red.png", 64, 64, kRed);
    node->useTarget(red);
    node->useBrush(red, Scribble::ePaint);
    node->paint(node->getPosition());
    // Fades and tints the canvas sprite on purpose, so that the reset has to restore opacity and
    // colour as well as clear the pixels.
    node->getCanvas()->getSprite()->setOpacity(40);
    node->getCanvas()->getSprite()->setColor({10, 20, 30});

    ASSERT_TRUE(node->resetCanvas());
    EXPECT_EQ(0, countNonClear(canvasPixels(node)));
    EXPECT_EQ(255, node->getCanvas()->getSprite()->getOpacity());
    EXPECT_EQ(Color3B::white(), node->getCanvas()->getSprite()->getColor());

    std::string green = makeSolid("green.png", 64, 64, kGreen);
    node->useTarget(green);
    node->useBrush(green, Scribble::ePaint);
    node->paint(node->getPosition());
    EXPECT_EQ(kGreen, canvasPixel(node, 32, 32));
}

TEST_F(ScribbleTest, NoStampBeforeATargetIsChosen) {
    ScribbleNode* node = makeNode(64, 64);
    ASSERT_TRUE(node->useBrush(makeSolid("white.png", 16, 16, {255, 255, 255, 255}), Scribble::ePaint));
    // Both forms of paint, the single point and the segment, have to return without marking the
    // canvas when only a brush is set.
    node->paint(Vec2(32, 32));
    node->paint(Vec2(10, 10), Vec2(50, 50));
    EXPECT_EQ(0, countNonClear(canvasPixels(node)));
}

TEST_F(ScribbleTest, TargetsKeepTheirFirstPlaceUntilUsedWithAPoint) {
    ScribbleNode* node = makeNode(64, 64);
    std::string red = makeSolid("red.png", 16, 16, kRed);
    node->addTarget(red, Vec2(10, 10));
    // The same picture is added a second time at another place; the first entry stands and this
    // point is ignored.
    node->addTarget(red, Vec2(40, 40));
    node->useTarget(red);
    Sprite* target = node->getScribble()->getTarget();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(Vec2(10, 10), target->getPosition());

    // Giving a point moves the target even though the picture is already registered.
    node->useTarget(red, Vec2(50, 20));
    EXPECT_EQ(Vec2(50, 20), node->getScribble()->getTarget()->getPosition());
}

TEST_F(ScribbleTest, ASecondSpriteOfTheSamePictureDoesNotReplaceTheTarget) {
    ScribbleNode* node = makeNode(64, 64);
    std::string red = makeSolid("red.png", 16, 16, kRed);
    Sprite* first = Sprite::create(red);
    Sprite* second = Sprite::create(red);
    Scribble* core = node->getScribble();
    core->setTarget(first);
    // A different sprite object with the same texture: the core tells targets apart by picture, so
    // it keeps the sprite it already has.
    core->setTarget(second);
    EXPECT_EQ(first, core->getTarget());

    Sprite* other = Sprite::create(makeSolid("green.png", 16, 16, kGreen));
    core->setTarget(other);
    EXPECT_EQ(other, core->getTarget());
}

// The spa takes up its brush at every stroke; the warning is for the brush, not for each stroke.
TEST_F(ScribbleTest, TheBrushWarningComesOncePerBrush) {
    ScribbleNode* node = makeNode(64, 64);
    const std::string dot = makeDotBrush();
    const std::string square = makeSolid("square.png", 8, 8, kGreen);
    CapturedLog log;
    for (int stroke = 0; stroke < 10; ++stroke) {
        // Switching between painting and erasing with the same picture does not make it a new
        // brush.
        ASSERT_TRUE(node->useBrush(dot, stroke % 2 ? Scribble::eErase : Scribble::ePaint));
    }
    EXPECT_EQ(1, log.count("Warning: Dot use this function frequently"));
    ASSERT_TRUE(node->useBrush(square, Scribble::ePaint));
    ASSERT_TRUE(node->useBrush(dot, Scribble::ePaint));
    // The square brush accounts for the second warning; going back to the dot adds none, as it has
    // already been announced.
    EXPECT_EQ(2, log.count("Warning: Dot use this function frequently")) << "a new brush is said once too";
}

TEST_F(ScribbleTest, BrushFailuresChangeNothingAndSaySo) {
    ScribbleNode* node = makeNode(64, 64);
    ASSERT_TRUE(node->useBrush(makeDotBrush(), Scribble::ePaint));
    // Created after the good brush is in place, so that brush's own warning is not among those
    // counted below.
    CapturedLog log;
    EXPECT_FALSE(node->useBrush("", Scribble::eErase));
    // The call asked for erasing, yet the mode is still painting: a failed change must leave both
    // mode and brush alone, or the old brush would begin to erase.
    EXPECT_EQ(Scribble::ePaint, node->getScribble()->getBrushType());
    EXPECT_EQ(1, log.count("Warning: Dot use this function frequently"));

    log.clear();
    EXPECT_FALSE(node->useBrush("no_such_brush.png", Scribble::eErase));
    EXPECT_EQ(1, log.count("no brush no_such_brush.png: the previous brush stays")) << log.text();
    EXPECT_EQ(Scribble::ePaint, node->getScribble()->getBrushType());
    // A width of 64 identifies the dot brush chosen at the start.
    EXPECT_EQ(64, node->getScribble()->getBrush()->getContentSize().width) << "the previous brush stays";

    log.clear();
    // Stays in scope around the two calls below, which set off assertions on purpose with one
    // value above the range and one below it.
    testsupport::ExpectedAssertions expected;
    node->getScribble()->setBrushAlphaTestValue(1.5f);
    node->getScribble()->setTargetAlphaTestValue(-0.1f);
    EXPECT_EQ(2, log.count("Assert failed: Apha value must in [0.0,1.0]"));
}

// One pass over the canvas for a whole stroke must leave exactly the pixels that one pass per stamp does.
// Wherever the finger is, a stamp lands on whole canvas pixels: its shape is the brush's own, the same
// as at the nearest whole point, and each pixel it paints is the target picture's own texel there.
// The target keeps its own smooth sampling for everything else.
TEST_F(ScribbleTest, AStampIsTheBrushsShapeOnWholePixelsAtAnyPoint) {
    // Neighbouring texels differ strongly, so a shift or any smoothing shows up: red goes from 222
    // at x 6 to 3 at x 7, where 259 wraps round. Full alpha keeps the colours the same once
    // premultiplied.
    auto texel = [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 37 % 256), static_cast<uint8_t>(y * 91 % 256), 60, 255};
    };
    std::string coat = makePicture("speckled.png", 96, 96, texel);
    std::string brush = makeRoundBrush();
    auto stampAt = [&](Vec2 point) {
        // A fresh node for each stamp, so no result carries pixels from the one before.
        ScribbleNode* node = makeNode(96, 96);
        EXPECT_TRUE(node->useBrush(brush, Scribble::ePaint));
        EXPECT_TRUE(node->useTarget(coat));
        node->paint(point);
        return canvasPixels(node);
    };
    const struct {
        // The second point is the first with each coordinate rounded to the nearest whole number,
        // halves going up: 40.25 becomes 40 and 55.5 becomes 56.
        Vec2 point, whole;
    } cases[] = {{{48, 48}, {48, 48}}, {{47.6f, 48.3f}, {48, 48}}, {{40.25f, 55.5f}, {40, 56}}, {{20.6f, 70.45f}, {21, 70}}};
    for (const auto& c : cases) {
        std::vector<Color4B> seen = stampAt(c.point);
        EXPECT_TRUE(seen == stampAt(c.whole)) << c.point << " against " << c.whole;
        int painted = 0, wrong = 0;
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                const Color4B& pixel = seen[static_cast<size_t>(y * 96 + x)];
                if (pixel.a == 0) continue;
                ++painted;
                // Target and canvas have the same size, so a canvas pixel and its texel share
                // coordinates. The match includes full alpha even under the brush's soft rim: the
                // brush decides whether a pixel is painted, not how strongly.
                wrong += !(pixel == texel(x, y));
            }
        }
        // Guards against an empty canvas, on which no pixel could be wrong. A full disc of radius
        // 32 is about 3200 pixels, but the stamp at (21, 70) is cut by the left and top edges and
        // keeps roughly 2700.
        EXPECT_GT(painted, 2500) << "the round 64-unit brush, at " << c.point;
        EXPECT_EQ(wrong, 0) << "at " << c.point;
    }
    Texture2D* picture = TextureCache::getInstance().addImage(coat);
    EXPECT_TRUE(picture->isAntiAliased());
    GLint filter = 0;
    // Asks the driver for the filter really in force, as the texture's own flag could say smooth
    // while the stamp's sampling was still set.
    glBindTexture(GL_TEXTURE_2D, picture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, GL_LINEAR) << "the picture is smooth again wherever else it is drawn";
}

TEST_F(ScribbleTest, BatchedStrokeMatchesOnePassPerStamp) {
    std::string brush = makeRoundBrush();
    std::string coat = makePicture("coat.png", 394, 712, [](int x, int y) -> Color4B {
        // Cells of 37 x 41 pixels, with every fifth diagonal of cells transparent, so the stroke
        // crosses many edges between opaque and clear target.
        bool hole = (x / 37 + y / 41) % 5 == 0;
        return hole ? kClear : Color4B{static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256), 90, 255};
    });
    std::vector<Vec2> stroke;
    // Twelve points from (30, 60) to (354.5, 623.75). Neighbours are about 59 units apart, which
    // makes 4 stamps a segment and 44 in all, each overlapping the next because the brush is 64
    // wide.
    for (int i = 0; i < 12; ++i) stroke.push_back(Vec2(30.0f + i * 29.5f, 60.0f + i * 51.25f));

    for (Scribble::BrushType mode : {Scribble::ePaint, Scribble::eErase}) {
        std::vector<std::vector<Color4B>> results;
        // The batched run comes first, so results[0] is the batched canvas and results[1] the one
        // stamped singly.
        for (bool batched : {true, false}) {
            ScribbleNode* node = makeNode(394, 712);
            if (mode == Scribble::eErase) {  // something to erase: the whole coat first
                node->useTarget(coat);
                node->useBrush(coat, Scribble::ePaint);
                node->paint(node->getPosition());
            }
            node->useTarget(coat);
            node->useBrush(brush, mode);
            for (size_t i = 1; i < stroke.size(); ++i) {
                // Runs from the newer point back to the older one, in the same order as the
                // arguments to paint below. The spacing of 16 has to equal the one paint uses, or
                // the two runs would stamp at different places.
                std::vector<Vec2> points = Scribble::interpolate(stroke[i], stroke[i - 1], 16);
                if (batched) {
                    node->paint(stroke[i], stroke[i - 1]);
                } else {
                    node->getScribble()->paintEachStampSeparately(node->getCanvas(), points);
                }
            }
            results.push_back(canvasPixels(node));
        }
        // Both canvases are walked with one index, so unequal sizes have to stop the test here.
        ASSERT_EQ(results[0].size(), results[1].size());
        int differing = 0;
        for (size_t i = 0; i < results[0].size(); ++i) differing += !(results[0][i] == results[1][i]);
        EXPECT_EQ(0, differing) << (mode == Scribble::ePaint ? "paint" : "erase") << " mode";
        // Two blank canvases would also agree. Painting must leave over 1000 pixels, and erasing
        // must leave some of the coat that was laid down first.
        EXPECT_GT(countNonClear(results[0]), mode == Scribble::ePaint ? 1000 : 0);
    }
}
