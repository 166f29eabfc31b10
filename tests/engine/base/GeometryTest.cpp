/*
 * Checks rectangle edges and the order, inversion and bounds of affine transforms.
 */
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"

using namespace engine;

TEST(Rect, ContainsItsEdgesButNothingOutside) {
    Rect rect(10, 20, 30, 40);
    EXPECT_TRUE(rect.containsPoint({10, 20}));
    EXPECT_TRUE(rect.containsPoint({40, 60}));
    EXPECT_TRUE(rect.containsPoint({25, 40}));
    EXPECT_FALSE(rect.containsPoint({9.9f, 30}));
    EXPECT_FALSE(rect.containsPoint({25, 60.1f}));
}

TEST(AffineTransform, ComposesInvertsAndBoundsRectangles) {
    AffineTransform move = AffineTransform::translation(100, 50);
    AffineTransform scale = AffineTransform::scaling(2, 3);
    // The argument acts first: (1, 1) scales to (2, 3), then moves to (102, 53).
    AffineTransform both = move.after(scale);
    EXPECT_EQ(Vec2(102, 53), both.apply(Vec2{1, 1}));

    Vec2 back = both.inverted().apply(Vec2{102, 53});
    EXPECT_FLOAT_EQ(1, back.x);
    EXPECT_FLOAT_EQ(1, back.y);

    // A quarter turn clockwise takes "up" to "right".
    Vec2 turned = AffineTransform::rotation(90).apply(Vec2{0, 1});
    EXPECT_NEAR(1, turned.x, 1e-6);
    EXPECT_NEAR(0, turned.y, 1e-6);

    // A transformed rectangle is its upright bounding box, so a quarter turn swaps 10 by 20 into
    // 20 by 10.
    Rect bounds = AffineTransform::rotation(90).apply(Rect(0, 0, 10, 20));
    EXPECT_NEAR(20, bounds.size.width, 1e-5);
    EXPECT_NEAR(10, bounds.size.height, 1e-5);

    // Scaling by zero has no inverse; identity stands in for it.
    EXPECT_EQ(AffineTransform::identity(), AffineTransform::scaling(0, 0).inverted());
}
