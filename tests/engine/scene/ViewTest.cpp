/*
 * Checks how a view fits a 640 x 960 design into frames of three shapes, and how it maps frame
 * pixels back to design units. The frame size is set first, then the design size, and the results
 * are read from the same view.
 */
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

using engine::Size;
using engine::Vec2;
using engine::View;

namespace {

TEST(ViewTest, CoverPolicyScalesBothAxesByTheLargerFactor) {
    struct Case {
        Size frame;
        float scale;
        Size visible;
        Vec2 origin;
        Vec2 topLeftPixelInDesign;
    };
    // The larger of the two ratios wins. For 1080 x 1920, 1080 / 640 = 1.6875 and 1920 / 960 = 2,
    // so the scale is 2, the visible width 1080 / 2 = 540 and the origin (640 - 540) / 2 = 50.
    const Case cases[] = {
        {{640, 960}, 1, {640, 960}, {0, 0}, {0, 960}},
        {{1080, 1920}, 2, {540, 960}, {50, 0}, {50, 960}},    // taller screen: sides cut off
        {{1536, 2048}, 2.4f, {640, 853.333f}, {0, 53.333f}, {0, 906.667f}},  // wider screen: top and bottom cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame);
        View* view = View::create("test");
        view->setFrameSize(c.frame.width, c.frame.height);
        view->setDesignResolutionSize(640, 960);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-3);
        // Frame pixels count y downwards and design units upwards, so pixel (0, 0) maps to the top
        // of the visible area: 53.333 + 853.333 = 906.667 in the third case.
        Vec2 corner = view->convertFramePixelToDesign(Vec2(0, 0));
        EXPECT_NEAR(corner.x, c.topLeftPixelInDesign.x, 1e-3);
        EXPECT_NEAR(corner.y, c.topLeftPixelInDesign.y, 1e-3);
        Vec2 middle = view->convertFramePixelToDesign(Vec2(c.frame.width / 2, c.frame.height / 2));
        EXPECT_NEAR(middle.x, 320, 1e-3);
        EXPECT_NEAR(middle.y, 480, 1e-3);
    }
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
