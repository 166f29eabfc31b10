#include "platform/Letterbox.h"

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
    EXPECT_EQ(box.windowToFrame({160, 0}), engine::Vec2(0, 0));
    EXPECT_EQ(box.windowToFrame({320, 240}), engine::Vec2(160, 240));
    EXPECT_EQ(box.windowToFrame({480, 480}), engine::Vec2(320, 480));

    const engine::Vec2 onTheBar = box.windowToFrame({20, 240});
    EXPECT_FALSE(box.containsFramePixel(onTheBar));
    EXPECT_TRUE(box.containsFramePixel(box.windowToFrame({161, 1})));
    EXPECT_EQ(box.clampToFrame(onTheBar), engine::Vec2(0, 240));
    EXPECT_EQ(box.clampToFrame({500, -3}), engine::Vec2(320, 0));
}

TEST(LetterboxTest, EmptyWindowGivesNoScale) {
    const auto box = platform::Letterbox::fit(320, 480, 0, 0);
    EXPECT_FLOAT_EQ(box.scale, 1);
    EXPECT_FLOAT_EQ(box.left, 0);
}

}  // namespace
