/*
 * Checks how a 640 by 960 design is fitted to frames of other shapes and how points are then
 * placed on them. setupVisibleRect works out a scale, an enlarged real design size and an offset;
 * setPosition and getTargetPoint read that offset, so setup has to come first. The results are
 * static state shared by all callers, which is why every test starts and ends with a reset.
 */
#include "VisibleRect.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace {

using engine::Size;
using engine::Vec2;

// The design has a 2:3 shape. Narrower frames gain height and wider ones gain width, while the
// design itself stays whole.
const Size kDesign(640, 960);

class VisibleRectTest : public ::testing::Test {
protected:
    void SetUp() override { VisibleRect::reset(); }
    void TearDown() override {
        VisibleRect::reset();
        engine::AutoreleasePool::getInstance().drain();  // no stage runs here to drain it
    }
};

// One frame with the results expected for it. The offset is half of what the real size has beyond
// the design: (1137.78 - 960) / 2 = 88.89.
struct Worked {
    Size frame;
    float scale;
    Size real;
    Vec2 offset;
    float hdScale;
};

TEST_F(VisibleRectTest, WorkedValuesForCommonFrames) {
    // For 768 by 1024 the ratios are 1.2 and 1.0667. The smaller one wins, so the width becomes
    // 768 / 1.0667 = 720 and the horizontal offset (720 - 640) / 2 = 40.
    const Worked table[] = {
        {{640, 960}, 1.0f, {640, 960}, {0, 0}, 1.0f},
        {{720, 1280}, 1.125f, {640, 1137.78f}, {0, 88.89f}, 1.0f},
        {{1080, 1920}, 1.6875f, {640, 1137.78f}, {0, 88.89f}, 1.0f},
        {{1200, 1920}, 1.875f, {640, 1024}, {0, 32}, 1.0f},
        {{768, 1024}, 1.0667f, {720, 960}, {40, 0}, 1.0f},
        {{1440, 2560}, 2.25f, {640, 1137.78f}, {0, 88.89f}, 0.5f},
        {{1280, 1920}, 2.0f, {640, 960}, {0, 0}, 1.0f},
    };
    for (const Worked& row : table) {
        SCOPED_TRACE(::testing::Message() << "frame " << row.frame);
        VisibleRect::setupVisibleRect(row.frame, kDesign);
        EXPECT_NEAR(VisibleRect::getRealDesignScale(), row.scale, 1e-4);
        EXPECT_NEAR(VisibleRect::getRealDesignSize().width, row.real.width, 0.01);
        EXPECT_NEAR(VisibleRect::getRealDesignSize().height, row.real.height, 0.01);
        EXPECT_NEAR(VisibleRect::getOffset().x, row.offset.x, 0.01);
        EXPECT_NEAR(VisibleRect::getOffset().y, row.offset.y, 0.01);
        // This can be compared exactly, as 0.5 and 1 have exact float values; the results above
        // are checked against rounded table entries.
        EXPECT_EQ(VisibleRect::getHdDesignScale(), row.hdScale);
        EXPECT_EQ(VisibleRect::getDesignSize(), kDesign);
        EXPECT_EQ(VisibleRect::getFrameSize(), row.frame);
    }
}

TEST_F(VisibleRectTest, ResultsCarrySinglePrecisionArithmetic) {
    VisibleRect::setupVisibleRect({768, 1024}, kDesign);
    // The same float steps the adaptation takes, so a double or a rounded version would differ.
    float scale = 768.0f / 640.0f > 1024.0f / 960.0f ? 1024.0f / 960.0f : 768.0f / 640.0f;
    float realHeight = 1024.0f / scale;
    // Exact equality is intended here and in the next check, while the two after them only confirm
    // that the value lies close to the ideal one.
    EXPECT_EQ(VisibleRect::getRealDesignSize().height, realHeight);
    EXPECT_EQ(VisibleRect::getOffset().y, (realHeight - 960.0f) / 2);
    EXPECT_NEAR(VisibleRect::getRealDesignSize().height, 960.0f, 1e-3);
    EXPECT_NEAR(VisibleRect::getOffset().y, 0.0f, 1e-3);
}

TEST_F(VisibleRectTest, HighResolutionScaleStartsAtTwoThousandPixels) {
    // The switch to 0.5 depends on the frame's sides and not on the fitting scale: 1280 by 1920 in
    // the table above has scale 2.0 and still keeps 1.
    const std::pair<Size, float> table[] = {
        {{2000, 1200}, 0.5f}, {{1080, 2000}, 0.5f}, {{1999, 1999}, 1.0f}, {{1440, 2560}, 0.5f}};
    for (const auto& [frame, hd] : table) {
        VisibleRect::setupVisibleRect(frame, kDesign);
        EXPECT_EQ(VisibleRect::getHdDesignScale(), hd) << frame;
    }
}

// A 600 by 1000 frame has scale 0.9375 and real height 1066.67, so y shifts by 53.33. A 1000 by
// 1000 frame has real width 960, so x shifts by 160.
TEST_F(VisibleRectTest, NarrowFramesShiftUpAndWideFramesShiftRight) {
    // The "zero" side carries single-precision error (1000 / (1000 / 960) is not exactly 960).
    VisibleRect::setupVisibleRect({600, 1000}, kDesign);  // narrower than 2:3
    EXPECT_NEAR(VisibleRect::getOffset().x, 0.0f, 1e-3);
    EXPECT_GT(VisibleRect::getOffset().y, 1.0f);
    VisibleRect::setupVisibleRect({1000, 1000}, kDesign);  // wider than 2:3
    EXPECT_GT(VisibleRect::getOffset().x, 1.0f);
    EXPECT_NEAR(VisibleRect::getOffset().y, 0.0f, 1e-3);
}

// A point in design coordinates, the edges it is pinned to, and where the node should end up in
// the enlarged area.
struct Placement {
    const char* what;
    Vec2 point;
    bool top, bottom, left, right;
    Vec2 expected;
};

// Without a flag a point moves by one offset, which keeps the design centred. Top or right adds
// the offset twice, bottom or left not at all.
TEST_F(VisibleRectTest, PlacementsOnATallAndAWideFrame) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    VisibleRect::setupVisibleRect({720, 1280}, kDesign);
    const float oy = VisibleRect::getOffset().y;  // 88.89
    const Placement tall[] = {
        {"bar button, top left", {60, 900}, true, false, true, false, {60, 900 + 2 * oy}},
        {"no flags", {60, 900}, false, false, false, false, {60, 900 + oy}},
        {"shelf, bottom left", {0, 110}, false, true, true, false, {0, 110}},
        {"top wins over bottom", {10, 20}, true, true, false, false, {10, 20 + 2 * oy}},
        {"right bar, top right", {580, 900}, true, false, false, true, {580, 900 + 2 * oy}},
    };
    for (const Placement& row : tall) {
        VisibleRect::setPosition(node, row.point, row.top, row.bottom, row.left, row.right);
        EXPECT_EQ(node->getPosition(), row.expected) << row.what;
    }
    // The node still stands where the last row put it: 900 + 2 * 88.89 = 1077.78.
    EXPECT_NEAR(node->getPosition().y, 1077.78f, 0.01f);

    VisibleRect::setupVisibleRect({768, 1024}, kDesign);
    const float ox = VisibleRect::getOffset().x;  // 40
    // With both left and right set, x moves by the plain offset as if neither were: 100 + 40 =
    // 140. Right alone gives 580 + 80 = 660.
    const Placement wide[] = {
        {"left pins", {60, 900}, false, false, true, false, {60, 900 + VisibleRect::getOffset().y}},
        {"right pins", {580, 900}, false, false, false, true, {580 + 2 * ox, 900 + VisibleRect::getOffset().y}},
        {"left and right cancel", {100, 0}, false, true, true, true, {100 + ox, 0}},
    };
    for (const Placement& row : wide) {
        VisibleRect::setPosition(node, row.point, row.top, row.bottom, row.left, row.right);
        EXPECT_NEAR(node->getPosition().x, row.expected.x, 1e-3) << row.what;
        EXPECT_NEAR(node->getPosition().y, row.expected.y, 1e-3) << row.what;
    }
}

TEST_F(VisibleRectTest, TargetPointMatchesSetPositionAndLeavesItsArgument) {
    VisibleRect::setupVisibleRect({768, 1280}, kDesign);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    const Vec2 point(123, 456);
    // The three low bits run through all eight combinations; 5, for example, means top and left.
    // getTargetPoint takes no right flag, so setPosition is given false for it.
    for (int flags = 0; flags < 8; ++flags) {
        bool top = flags & 1, bottom = flags & 2, left = flags & 4;
        Vec2 target = VisibleRect::getTargetPoint(point, top, bottom, left);
        VisibleRect::setPosition(node, point, top, bottom, left, false);
        EXPECT_EQ(target, node->getPosition()) << "flags " << flags;
    }
    EXPECT_EQ(point, Vec2(123, 456));
}

// With no setup the offset is zero, so adding it once, twice or not at all gives the same point,
// whatever the flags.
TEST_F(VisibleRectTest, BeforeSetupPointsLandAtDesignCoordinates) {
    EXPECT_EQ(VisibleRect::getDesignSize(), Size());
    EXPECT_EQ(VisibleRect::getRealDesignSize(), Size());
    engine::RefPtr<engine::Node> node = engine::Node::create();
    VisibleRect::setPosition(node, {60, 900}, true, false, true, true);
    EXPECT_EQ(node->getPosition(), Vec2(60, 900));
}

}  // namespace
