#include "platform/runner/Letterbox.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(LetterboxTest, AFrameNeverHasASideOverWhatTheGlAllowsAndStillFillsItsOutput) {
    // The shape is the output's when it is upright, the design's (2 : 3) when it is wide.
    const struct {
        const char* screen;
        int shapeWidth, shapeHeight, outputWidth, outputHeight, largestSide;
        int width, height;
    } cases[] = {
        {"a tablet, within the limit", 2048, 2732, 2048, 2732, 4096, 2048, 2732},
        {"a 4K window, wide", 640, 960, 3840, 2160, 4096, 1440, 2160},
        {"an 8K window, wide", 640, 960, 7680, 4320, 4096, 2730, 4096},
        {"an 8K screen turned upright", 4320, 7680, 4320, 7680, 4096, 2304, 4096},
        {"a tablet on a GPU of 2048", 2048, 2732, 2048, 2732, 2048, 1535, 2048},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        platform::Letterbox::fitFrame(c.shapeWidth, c.shapeHeight, c.outputWidth, c.outputHeight, c.largestSide,
                                      width, height);
        EXPECT_EQ(width, c.width) << c.screen;
        EXPECT_EQ(height, c.height) << c.screen;
        // Scaled up, it reaches two opposite edges of the output: no band where the output has room.
        const auto box = platform::Letterbox::fit(width, height, c.outputWidth, c.outputHeight);
        EXPECT_LT(std::min(box.left, box.top), 1.0f) << c.screen;
    }
}

TEST(LetterboxTest, EmptyWindowGivesNoScale) {
    const auto box = platform::Letterbox::fit(320, 480, 0, 0);
    EXPECT_FLOAT_EQ(box.scale, 1);
    EXPECT_FLOAT_EQ(box.left, 0);
}

}  // namespace
