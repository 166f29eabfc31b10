/*
 * Puts sprites with small painted textures on a running scene, draws a frame and compares its
 * pixels, either at chosen points or across the whole frame. Other checks ask the sprite itself
 * for its content size, texture rectangle and covered rectangle. Textures are painted and cut in
 * pixels counted from the top-left, while sprite positions, covered rectangles and readPixel count
 * from the lower-left, so many expected values involve a vertical turn. The fixture makes one
 * design unit one frame pixel, which lets the expected edges be worked out exactly. Sprites are
 * held by the scene they are added to, so a test that uses one after removing it and drawing
 * frames must hold it itself.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/io/Files.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/SceneFixture.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using testsupport::readPixel;
using namespace scenetest;

namespace {

// 8 x 8 pixels in four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
engine::Texture2D* quadrantTexture() {
    return makeTexture(8, 8, [](int x, int yFromTop) {
        if (yFromTop < 4) return x < 4 ? kRed : kGreen;
        return x < 4 ? kBlue : kWhite;
    });
}

class SpriteTest : public StageGlTest {
protected:
    void SetUp() override {
        StageGlTest::SetUp();
        scene = engine::Scene::create();
        // The scene has taken over before the test body starts, so a sprite added there appears
        // with the next drawFrame.
        showScene(scene);
    }
    engine::Scene* scene = nullptr;
};

TEST_F(SpriteTest, PlacementFollowsAnchorScaleAndRotation) {
    struct Probe {
        int x, y;  // frame pixel from the lower-left
        Color4B expected;
    };
    struct Case {
        const char* what;
        Vec2 position, anchor;
        float scale, rotation;
        std::vector<Probe> probes;
    };
    // The edges follow from position, anchor and scale. Centred on 32, the 8-pixel picture covers
    // 28-35, so 27 and 36 are the first pixels outside. Doubled from a lower-left anchor at (10,
    // 20), it covers columns 10-25 and rows 20-35. A clockwise quarter turn carries the red
    // top-left to the top-right. A half turn about the lower-left corner moves the picture to
    // 24-31, below and left of the anchor point.
    const Case cases[] = {
        {"centred", {32, 32}, {0.5f, 0.5f}, 1, 0,
         {{29, 35, kRed}, {35, 35, kGreen}, {29, 29, kBlue}, {35, 29, kWhite}, {27, 32, kBlack}, {36, 32, kBlack}}},
        {"lower-left anchor, doubled", {10, 20}, {0, 0}, 2, 0,
         {{11, 35, kRed}, {25, 35, kGreen}, {11, 21, kBlue}, {25, 21, kWhite}, {9, 21, kBlack}, {11, 19, kBlack}}},
        {"doubled and a quarter turn clockwise", {32, 32}, {0.5f, 0.5f}, 2, 90,
         {{38, 38, kRed}, {38, 26, kGreen}, {26, 38, kBlue}, {26, 26, kWhite}}},
        {"turned about a corner anchor", {32, 32}, {0, 0}, 1, 180,
         {{25, 25, kGreen}, {30, 30, kBlue}, {30, 25, kRed}, {33, 33, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
        sprite->setPosition(c.position);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        scene->addChild(sprite);
        drawFrame();
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(readPixel(probe.x, probe.y), probe.expected) << "at (" << probe.x << ", " << probe.y << ")";
        }
        // Taken off before the next case, where it could cover a pixel that is expected to be
        // black.
        sprite->removeFromParent();
    }
}

TEST_F(SpriteTest, ZOrderThenInsertionOrderDecideWhatIsOnTop) {
    // The squares have the same size and place, so the colour at (32, 32) tells which was drawn
    // last.
    auto square = [&](Color4B color, int z) {
        Sprite* sprite = Sprite::createWithTexture(makeSolidTexture(16, 16, color));
        sprite->setPosition(32, 32);
        scene->addChild(sprite, z);
        return sprite;
    };
    Sprite* red = square(kRed, 1);
    square(kGreen, 0);
    square(kBlue, 1);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kBlue) << "added last among the z = 1 squares";

    // The z-order is the value red already has, yet the call is not without effect: it moves red
    // behind blue in the drawing order, as if newly added.
    red->setLocalZOrder(1);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kRed) << "reordering puts it above its equals";

    // A child of negative z-order is drawn before (under) its parent.
    Sprite* under = Sprite::createWithTexture(makeSolidTexture(32, 32, kWhite));
    // A child's position counts from its parent's lower-left corner. Red covers 24-39, so (8, 8)
    // puts the child's centre at (32, 32) as well. Being 32 wide it covers 16-47, and (44, 44)
    // lies on it but outside red.
    under->setPosition(8, 8);
    red->addChild(under, -1);
    drawFrame();
    EXPECT_EQ(readPixel(32, 32), kRed);
    EXPECT_EQ(readPixel(44, 44), kWhite) << "outside the parent the child shows";
}

TEST_F(SpriteTest, SpritesSharingTextureAndStateTakeOneDrawCall) {
    // Made once, outside the loop: makeSolidTexture gives a new texture on each call, and sprites
    // with different textures would not fit the single draw call expected here.
    engine::Texture2D* texture = makeSolidTexture(4, 4, kGreen);
    for (int i = 0; i < 12; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>(4 + i * 5), 10);
        scene->addChild(sprite);
    }
    drawFrame();
    EXPECT_EQ(engine::Renderer::getInstance().getDrawCallsLastFrame(), 1);
    // The twelfth sprite, centred on column 59, must be there too, so the single call has not come
    // from leaving sprites out.
    EXPECT_EQ(readPixel(4 + 11 * 5, 10), kGreen);
}

TEST_F(SpriteTest, DisplayedOpacityAndColourArePremultiplied) {
    engine::Node* group = engine::Node::create();
    // Lets the group's opacity reach the sprite, whose own opacity is left as it was.
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(128);
    Sprite* sprite = Sprite::createWithTexture(makeSolidTexture(16, 16, kWhite));
    sprite->setPosition(32, 32);
    sprite->setColor({255, 0, 255});
    group->addChild(sprite);
    scene->addChild(group);
    drawFrame();
    Color4B pixel = readPixel(32, 32);
    // Full red at opacity 128 over black gives 255 * 128 / 255 = 128. Opacity applied twice would
    // give about 64, and not applied at all 255. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(pixel.r, 128, 1);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_NEAR(pixel.b, 128, 1);
}

TEST_F(SpriteTest, FlippedYShowsThePictureUpsideDown) {
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setPosition(32, 32);
    sprite->setFlippedY(true);
    scene->addChild(sprite);
    drawFrame();
    // Unflipped, this point would be red and the next one white. Left and right stay as they were,
    // which tells a flip from a half turn.
    EXPECT_EQ(readPixel(29, 35), kBlue);
    EXPECT_EQ(readPixel(35, 29), kGreen);
}

TEST_F(SpriteTest, ANewTextureKeepsTheFrameRectangle) {
    // Four pixels from the left and none from the top: the green quadrant.
    Sprite* part = Sprite::createWithTexture(quadrantTexture(), Rect(4, 0, 4, 4));
    part->setTexture(makeSolidTexture(8, 8, kBlue));
    EXPECT_EQ(part->getTextureRect(), Rect(4, 0, 4, 4));
    EXPECT_EQ(part->getContentSize(), Size(4, 4));

    Sprite* empty = Sprite::create();
    empty->setTexture(makeSolidTexture(6, 3, kBlue));
    EXPECT_EQ(empty->getContentSize(), Size(6, 3)) << "with no rectangle yet it takes the whole texture";
}

TEST_F(SpriteTest, TheCoveredRectangleIsWhereThePictureShowsSomething) {
    // 10 x 8 pixels, clear but for a 3 x 2 patch at columns 2-4, rows 1-2 from the top; its faint corner
    // counts too.
    engine::Texture2D* patch = makeTexture(10, 8, [](int x, int yFromTop) {
        if (x == 4 && yFromTop == 2) return Color4B{255, 0, 0, 1};
        return x >= 2 && x <= 4 && yFromTop >= 1 && yFromTop <= 2 ? kRed : kClear;
    });
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->getCoveredRect(), Rect(2, 1, 3, 2)) << "in texture pixels from the top-left";
    // Only the size is compared, so where an empty rectangle lies is left open.
    EXPECT_EQ(makeSolidTexture(5, 3, kClear)->getCoveredRect().size, Size(0, 0));
    EXPECT_EQ(makeSolidTexture(5, 3, kBlue)->getCoveredRect(), Rect(0, 0, 5, 3));

    struct Case {
        const char* what;
        Rect shown;  // the sprite's texture rectangle
        bool flippedX, flippedY;
        Rect covered;  // in the sprite's own space, origin lower-left
    };
    // The rectangle changes from rows counted down to heights counted up: the patch ends 1 + 2 = 3
    // rows below the top, so in the 8-high picture its lower edge is at 8 - 3 = 5. The 4 x 4 cut
    // loses column 4, leaving width 2, with its lower edge at 4 - 3 = 1. Mirrored, the left edge
    // is 10 - (2 + 3) = 5. Upside down, the one row above the patch becomes the one below it.
    const Case cases[] = {
        {"the whole picture", Rect(0, 0, 10, 8), false, false, Rect(2, 5, 3, 2)},
        {"its top-left quarter, cutting the patch", Rect(0, 0, 4, 4), false, false, Rect(2, 1, 2, 2)},
        {"mirrored", Rect(0, 0, 10, 8), true, false, Rect(5, 5, 3, 2)},
        {"upside down", Rect(0, 0, 10, 8), false, true, Rect(2, 1, 3, 2)},
        {"a part beside the patch", Rect(6, 4, 4, 4), false, false, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = Sprite::createWithTexture(patch, c.shown);
        sprite->setFlippedX(c.flippedX);
        sprite->setFlippedY(c.flippedY);
        EXPECT_EQ(sprite->getCoveredRect(), c.covered);
    }
    EXPECT_EQ(Sprite::create()->getCoveredRect(), Rect()) << "no picture";
}

// The quadrants again, drawn twice as fine: 16 x 16 pixels at 2 pixels per unit.
engine::Texture2D* denseQuadrantTexture() {
    engine::Texture2D* texture = makeTexture(16, 16, [](int x, int yFromTop) {
        if (yFromTop < 8) return x < 8 ? kRed : kGreen;
        return x < 8 ? kBlue : kWhite;
    });
    // At 2 pixels per unit the 16 pixels measure 8 units, the size of the plain quadrant texture.
    texture->setPixelsPerUnit(2);
    return texture;
}

TEST_F(SpriteTest, APictureDrawnTwiceAsFineTakesTheSamePlaceAsItsPlainOne) {
    Sprite* plain = Sprite::createWithTexture(quadrantTexture());
    Sprite* dense = Sprite::createWithTexture(denseQuadrantTexture());
    EXPECT_EQ(dense->getContentSize(), Size(8, 8));
    EXPECT_EQ(dense->getTextureRect(), Rect(0, 0, 16, 16)) << "the rectangle stays in the texture's pixels";
    // Held across the frames, which let go of what nothing holds.
    engine::RefPtr<Sprite> keptDense = dense;

    // Both doubled on a 64 x 64 frame: every pixel of the frame the same, the bands around them included.
    plain->setPosition(20, 32);
    // Either sprite, doubled, covers 16 frame pixels, columns 12-27. The plain texture then fills
    // 2 x 2 frame pixels with each of its own, the dense one exactly one.
    plain->setScale(2);
    scene->addChild(plain);
    drawFrame();
    std::vector<Color4B> plainPixels;
    // Pixels are stored row by row from the bottom, so (x, y) is found again at y * 64 + x in the
    // comparison below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) plainPixels.push_back(readPixel(x, y));
    // Both sprites use the same place, so the plain one has to go or it would be drawn along with
    // the dense one.
    plain->removeFromParent();
    dense->setPosition(20, 32);
    dense->setScale(2);
    scene->addChild(dense);
    drawFrame();
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) differing += readPixel(x, y) == plainPixels[static_cast<size_t>(y * 64 + x)] ? 0 : 1;
    EXPECT_EQ(differing, 0);

    // A part of the picture, its covered rectangle and a change of picture all count in units.
    Sprite* part = Sprite::createWithTexture(denseQuadrantTexture(), Rect(8, 0, 8, 8));
    EXPECT_EQ(part->getContentSize(), Size(4, 4));
    EXPECT_EQ(part->getCoveredRect(), Rect(0, 0, 4, 4));
    // Changing density converts the rectangle so that it keeps showing the same part: (8, 0, 8, 8)
    // at 2 pixels per unit becomes (4, 0, 4, 4) at 1, and the dense texture set later doubles it
    // again. The content size in units stays 4 x 4 throughout.
    part->setTexture(quadrantTexture());
    EXPECT_EQ(part->getTextureRect(), Rect(4, 0, 4, 4)) << "the same part, the green quadrant, at the plain density";
    EXPECT_EQ(part->getContentSize(), Size(4, 4));
    part->setTexture(denseQuadrantTexture());
    EXPECT_EQ(part->getTextureRect(), Rect(8, 0, 8, 8));
}

// A picture that is mostly transparent frame is drawn over only what it shows (and the texel around
// it that smooth sampling reaches): however it is placed, scaled, turned or flipped, the frame is the
// one the whole picture gives. The whole picture is drawn through a program of the sprite's own,
// which is always drawn whole.
TEST_F(SpriteTest, APictureWithTransparentMarginsDrawsAsTheWholePictureWould) {
    // A 20 x 16 picture showing a 5 x 4 patch of distinct colours off its centre.
    engine::RefPtr<engine::Texture2D> texture = makeTexture(20, 16, [](int x, int y) {
        const bool inPatch = x >= 11 && x < 16 && y >= 3 && y < 7;
        // Red rises by 40 a column and green by 50 a row, up to 200 each, so no two pixels of the
        // patch are alike and a shift or a wrong flip changes the colours.
        return inPatch ? Color4B{static_cast<uint8_t>(40 * (x - 10)), static_cast<uint8_t>(50 * (y - 2)), 200, 255}
                       : Color4B{0, 0, 0, 0};
    });
    // makeTexture leaves nearest sampling on. It has to be changed for this test, since only
    // smooth sampling blends the patch's edge with the clear texels around it.
    texture->setAntiAliasTexParameters();  // smooth, as the game's pictures are
    engine::Program* whole = engine::ProgramCache::getInstance().getProgram(engine::ProgramCache::kStandardSprite);
    const struct {
        const char* what;
        Vec2 position;
        float scale, rotation;
        bool flipX, flipY;
    } cases[] = {
        {"its own size on whole pixels", {32, 32}, 1, 0, false, false},
        {"between pixels", {31.3f, 32.6f}, 1, 0, false, false},
        {"scaled", {30.2f, 29.7f}, 2.3f, 0, false, false},
        {"turned", {32, 32}, 1.5f, 33, false, false},
        {"flipped both ways", {32.5f, 31.5f}, 1.8f, 0, true, true},
        {"flipped sideways", {32, 32}, 1, 0, true, false},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<Color4B>> frames;
        // The order fixes the meaning of the results: frames[0] is drawn with the sprite's default
        // program and may be trimmed, frames[1] with a program set on the sprite and is the whole
        // picture to compare against.
        for (engine::Program* program : {static_cast<engine::Program*>(nullptr), whole}) {
            // Clears away the sprite of the pass before, which would otherwise be drawn in the
            // same frame.
            scene->removeAllChildren();
            Sprite* sprite = Sprite::createWithTexture(texture.get());
            sprite->setPosition(c.position);
            sprite->setScale(c.scale);
            sprite->setRotation(c.rotation);
            sprite->setFlippedX(c.flipX);
            sprite->setFlippedY(c.flipY);
            if (program) sprite->setProgram(program);
            scene->addChild(sprite);
            drawFrame();
            frames.push_back(testsupport::readPixelsUpright(0, 0, kWidth, kHeight));
        }
        int shown = 0, differing = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) {
            shown += frames[1][i].a > 0;
            const Color4B a = frames[0][i], b = frames[1][i];
            // A channel may differ by 1, as the two ways of drawing interpolate over rectangles of
            // different size and may round differently. Anything more in any channel counts the
            // pixel as differing.
            differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1 || std::abs(a.a - b.a) > 1;
        }
        EXPECT_GE(shown, 20) << c.what;
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST_F(SpriteTest, AMissingOrTruncatedPictureGivesASizeZeroSpriteAndOneLogLine) {
    testsupport::TempDir dir;
    // Names are now looked up in the temporary directory, where "missing.png" is never made.
    engine::Files::getInstance().setAssetRoot(dir.path());
    engine::Files::getInstance().setSearchPaths({});
    engine::Image* picture = engine::Image::create(8, 8);
    ASSERT_TRUE(picture->saveToFile(dir.file("whole.png")));
    auto whole = std::filesystem::file_size(dir.file("whole.png"));
    std::filesystem::copy_file(dir.file("whole.png"), dir.file("truncated.png"));
    // Half the bytes leave a file that is found but cannot be decoded, a different failure from a
    // file that is not there.
    std::filesystem::resize_file(dir.file("truncated.png"), whole / 2);

    for (const char* name : {"missing.png", "truncated.png"}) {
        SCOPED_TRACE(name);
        // A new capture for each name, so the count covers the loading of this one picture alone.
        testsupport::CapturedLog log;
        Sprite* sprite = Sprite::create(name);
        // A failed picture still gives a sprite, not null, so it can be placed and added to a
        // scene like any other.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_EQ(log.count(name), 1) << log.text();
        scene->addChild(sprite);
        drawFrame();  // draws nothing, and does not trip
    }
    // The untouched file loads from the same directory, so the failures above come from the files
    // and not from the changed asset root.
    EXPECT_NE(Sprite::create("whole.png")->getTexture(), nullptr);
    // The cache and the file settings outlive this test. Emptying the one and restoring the asset
    // root keeps later tests from meeting pictures or paths of the temporary directory.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::Files::getInstance().setAssetRoot(PAWVELLA_ASSET_DIR);
}

}  // namespace
