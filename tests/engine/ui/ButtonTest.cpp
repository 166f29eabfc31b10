/*
 * Drives a button through simulated touches and compares the events it reports, and its highlight,
 * with what a finger doing the same should cause. SetUp puts the button into the running scene
 * with the fixture as its listener. Touches sent by the UiTest helpers then reach it through the
 * stage's dispatcher, and onTouch collects the reported types in events, which a test has to clear
 * between gestures.
 */
#include <vector>

#include "engine/ui/Button.h"
#include "tests/support/CapturedLog.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

using Type = Button::TouchEventType;

// A 100 x 50 button centred at (200, 300): it covers x 150..250, y 275..325.
class ButtonTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        button = Button::create("item.png", "item_on.png");
        button->setPosition(200, 300);
        button->setTag(7);
        button->addTouchEventListener(this, &ButtonTest::onTouch);
        scene->addChild(button);
    }

public:
    // Public because a TEST_F body belongs to a class derived from this one, and C++ does not let
    // it form &ButtonTest::onTouch from a protected member. The sender check also fails if another
    // button reports here.
    void onTouch(Ref* sender, Type type) {
        EXPECT_EQ(sender, button);
        events.push_back(type);
    }

protected:

    const Vec2 on{200, 300};
    const Vec2 off{400, 300};
    Button* button = nullptr;
    std::vector<Type> events;
};

TEST_F(ButtonTest, ReportsBeganMovedAndEndedOnlyWhenReleasedOnIt) {
    struct Gesture {
        const char* name;
        bool systemCancels;  // the touch ends in a cancel instead of a release
        std::vector<Vec2> path;
        std::vector<Type> expected;
    };
    const std::vector<Gesture> gestures = {
        {"tap", false, {on, on}, {Type::Began, Type::Ended}},
        {"drag within it", false, {on, on + Vec2(10, 5), on}, {Type::Began, Type::Moved, Type::Ended}},
        {"drag off and release outside", false, {on, off, off}, {Type::Began, Type::Moved, Type::Cancelled}},
        {"system cancel on it", true, {on, on}, {Type::Began, Type::Cancelled}},
        {"begin outside", false, {off, on, on}, {}},
    };
    for (const Gesture& g : gestures) {
        events.clear();
        down(g.path.front());
        // Sends the inner points only. The tap's two points give no move, since 1 + 1 < 2 is
        // false, while a path of three points gives one move, at its middle point.
        for (size_t i = 1; i + 1 < g.path.size(); ++i) move(g.path[i]);
        if (g.systemCancels) {
            cancel(g.path.back());
        } else {
            up(g.path.back());
        }
        EXPECT_EQ(events, g.expected) << g.name;
        EXPECT_FALSE(button->isHighlighted()) << g.name;
    }
}

TEST_F(ButtonTest, ShowsThePressedPictureWhileTheFingerIsOnIt) {
    down(on);
    EXPECT_TRUE(button->isHighlighted());
    move(off);
    EXPECT_FALSE(button->isHighlighted());
    move(on);
    EXPECT_TRUE(button->isHighlighted());
    up(on);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, HiddenOrDisabledButtonClaimsNothing) {
    button->setVisible(false);
    down(on);
    up(on);
    // Made visible again first, so that the second tap is turned away by the disabled state alone.
    button->setVisible(true);
    button->setTouchEnabled(false);
    down(on);
    up(on);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, ButtonWhosePictureIsMissingIsNotHitEvenAtItsExactPosition) {
    testsupport::CapturedLog log;
    Button* broken = Button::create("missing.png", "missing_on.png");
    ASSERT_NE(broken, nullptr);
    broken->setPosition(400, 300);
    // In a TEST_F body `this` points to the derived test class, so it is cast to the class that
    // the member pointer names.
    broken->addTouchEventListener(static_cast<ButtonTest*>(this), &ButtonTest::onTouch);
    scene->addChild(broken);

    // The point off is (400, 300), exactly where the broken button stands and 150 to the right of
    // the working button's edge, so only the broken one could answer.
    down(off);
    up(off);
    EXPECT_TRUE(events.empty()) << "a button without a size answered a tap at its position";
    EXPECT_GE(log.count("missing.png"), 1) << log.text();
}

}  // namespace
