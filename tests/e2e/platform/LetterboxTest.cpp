#include "platform/runner/Letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxTest, FrameIsCentredWithBarsOnTheLongSides) {
    const struct {
        int windowWidth, windowHeight;
        float left, top, scale;
    } cases[] = {
        {320, 480, 0, 0, 1},      // same shape, same size
        {640, 960, 0, 0, 2},      // same shape, larger
        {640, 480, 160, 0, 1},    // wider: bars left and right
        {320, 960, 0, 240, 1},    // taller: bars above and below
        {160, 120, 40, 0, 0.25f}, // smaller and wider
    };
    for (const auto& c : cases) {
        const auto box = platform::Letterbox::fit(320, 480, c.windowWidth, c.windowHeight);
        EXPECT_FLOAT_EQ(box.left, c.left) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_FLOAT_EQ(box.top, c.top) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_FLOAT_EQ(box.scale, c.scale) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(LetterboxTest, WindowPixelsMapThroughTheBarsToFramePixels) {
    const auto box = platform::Letterbox::fit(320, 480, 640, 480);
    EXPECT_EQ(box.outputToFrame({160, 0}), engine::Vec2(0, 0));
    EXPECT_EQ(box.outputToFrame({320, 240}), engine::Vec2(160, 240));
    EXPECT_EQ(box.outputToFrame({480, 480}), engine::Vec2(320, 480));

    const engine::Vec2 onTheBar = box.outputToFrame({20, 240});
    EXPECT_FALSE(box.containsFramePixel(onTheBar));
    EXPECT_TRUE(box.containsFramePixel(box.outputToFrame({161, 1})));
    EXPECT_EQ(box.clampToFrame(onTheBar), engine::Vec2(0, 240));
    EXPECT_EQ(box.clampToFrame({500, -3}), engine::Vec2(320, 0));
}

// The runner sizes its frame with this on every window size, so a pixel lost to rounding would show as
// a soft, rescaled game.
TEST(LetterboxTest, ShapesFitInWholePixelsWithoutLosingOne) {
    const struct {
        int shapeWidth, shapeHeight, maxWidth, maxHeight, width, height;
    } cases[] = {
        {640, 960, 1200, 900, 600, 900},   // a wide window: limited by its height
        {640, 960, 1000, 2000, 1000, 1500},  // a tall one: by its width
        {640, 960, 1000, 901, 600, 901},   // no exact fit: rounded down, never over
        {2, 3, 1, 1, 1, 1},                // never below one pixel
        {0, 0, 300, 200, 300, 200},        // no shape yet: the whole area
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        platform::Letterbox::fitShape(c.shapeWidth, c.shapeHeight, c.maxWidth, c.maxHeight, width, height);
        EXPECT_EQ(width, c.width) << c.shapeWidth << ":" << c.shapeHeight << " in " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(height, c.height) << c.shapeWidth << ":" << c.shapeHeight << " in " << c.maxWidth << "x" << c.maxHeight;
    }
}

TEST(LetterboxTest, EmptyWindowGivesNoScale) {
    const auto box = platform::Letterbox::fit(320, 480, 0, 0);
    EXPECT_FLOAT_EQ(box.scale, 1);
    EXPECT_FLOAT_EQ(box.left, 0);
}

}  // namespace
