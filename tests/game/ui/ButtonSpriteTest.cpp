/*
 * Tests three kinds of touchable sprite by what their handlers report and by which touch phases
 * still reach the layer beneath them. A test places a sprite at the centre, registers recorders as
 * its handlers, plays a touch and compares the shared list of calls. ButtonSprite3 takes the touch
 * from its first phase and hides while held. ButtonSprite2 lets the touch through until it turns
 * into a sideways drag. ButtonSprite clicks on a still touch and leaves the touch to the layer as
 * well. Loops over cases remove their sprite before the next one is placed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UserManager.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/game/support/GameTest.h"
#include "ui/ButtonSprite.h"
#include "ui/ButtonSprite2.h"
#include "ui/ButtonSprite3.h"

namespace {

using engine::Vec2;

// A handler target that writes down who was called with what, and what the sprite looked like then.
class Recorder : public engine::Ref {
public:
    // The recorder is autoreleased, so whoever wants it beyond the next drain must hold a
    // reference, as the fixture does. It does not own the list, which has to outlive it.
    static Recorder* create(std::string name, std::vector<std::string>* calls) {
        auto* recorder = new Recorder();
        recorder->name = std::move(name);
        recorder->calls = calls;
        recorder->autorelease();
        return recorder;
    }
    // The words differ by sprite kind: "moved" and "ended" are used with ButtonSprite3, while
    // "start", "move" and "end" belong to the drags of ButtonSprite2.
    void onClick(engine::Ref* sender) { note("click", sender); }
    void onMoved(engine::Ref* sender) { note("moved", sender); }
    void onEnded(engine::Ref* sender) { note("ended", sender); }
    void onDragStart(engine::Ref* sender) { note("start", sender); }
    void onDragMove(engine::Ref* sender) { note("move", sender); }
    void onDragEnd(engine::Ref* sender) { note("end", sender); }

    // One entry per call to this recorder, at the same index as in touchAt. Clearing the shared
    // list of calls does not clear these two.
    std::vector<bool> visibleDuring;
    std::vector<Vec2> touchAt;  // the location of the touch the sprite carried

private:
    void note(const char* what, engine::Ref* sender) {
        calls->push_back(name + "." + what);
        // An unchecked cast: the sender must be a node, as the sprites are.
        auto* sprite = static_cast<engine::Node*>(sender);
        visibleDuring.push_back(sprite->isVisible());
        auto* touch = dynamic_cast<engine::Touch*>(sprite->getUserObject());
        // A sprite without a touch is noted as (-1, -1), a point no test touches, so that the
        // entry is still made and the two vectors stay equally long.
        touchAt.push_back(touch ? touch->getLocation() : Vec2(-1, -1));
    }

    std::string name;
    std::vector<std::string>* calls = nullptr;
};

// The sprites stand on a layer that claims every touch itself, as a shelf or a scrolling view would;
// it counts the phases that reach it.
class ButtonSpriteTest : public gametest::GameTest {
protected:
    // The view has to exist before show() runs the first frame. The listener hangs on the layer,
    // and the sprites become the layer's children, so they are asked about a touch before it is.
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        engine::Scene* scene = engine::Scene::create();
        below = engine::Layer::create();
        scene->addChild(below);
        engine::TouchListener* listener = engine::TouchListener::create();
        // The comma counts the touch and then returns true. Claiming it is what brings the later
        // moves and the end to this listener, so the other two counters depend on it.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return ++belowBegan, true; };
        listener->onTouchMoved = [this](engine::Touch*, engine::Event*) { ++belowMoved; };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { ++belowEnded; };
        engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below);
        show(scene);
        // Both recorders write to one list, so a test sees the order of calls across them, told
        // apart by the name in front.
        a = Recorder::create("A", &calls);
        b = Recorder::create("B", &calls);
    }

    template <class S>
    S* place(S* sprite) {
        // Handing back the sprite's own type lets a caller go on to the setters of that kind.
        sprite->setPosition(kCentre);
        below->addChild(sprite);
        return sprite;
    }

    // One touch: down at the centre, a move to each offset from it, then up at the last point.
    void touch(const std::vector<Vec2>& offsets, bool cancel = false) {
        engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
        // Follows the finger, so that the touch ends where the last move left it. With no offsets
        // it goes down and up at the centre.
        Vec2 at = kCentre;
        dispatcher.dispatchTouchBegan(0, at);
        step();
        for (Vec2 offset : offsets) {
            // Offsets count from the centre, not from the previous move: {30, 5} then {60, 10}
            // goes to (350, 485) and then (380, 490).
            at = kCentre + offset;
            dispatcher.dispatchTouchMoved(0, at);
            step();
        }
        // A touch ends in one way or the other; a cancelled one never sends the end phase.
        if (cancel) {
            dispatcher.dispatchTouchCancelled(0, at);
        } else {
            dispatcher.dispatchTouchEnded(0, at);
        }
        step();
    }

    static constexpr Vec2 kCentre{320, 480};
    engine::Layer* below = nullptr;
    int belowBegan = 0, belowMoved = 0, belowEnded = 0;
    // Declared before the recorders, which hold a plain pointer to it, so that it is destroyed
    // after them.
    std::vector<std::string> calls;
    engine::RefPtr<Recorder> a, b;
};

// setIsEndShow() decides whether the sprite comes back once the touch is over. In the last case it
// is false: both handlers still run, but the sprite stays hidden.
TEST_F(ButtonSpriteTest, ToolSpriteReportsEveryPhaseAndHidesWhileHeld) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        bool endShow;
        std::vector<std::string> calls;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"a tap", {}, true, {"A.click", "A.ended"}, true},
        // Moves of no distance at all are moves too: no threshold tells a tap from a drag.
        {"a drag", {{0, 0}, {30, 5}, {60, 10}}, true, {"A.click", "A.moved", "A.moved", "A.moved", "A.ended"}, true},
        {"used up", {}, false, {"A.click", "A.ended"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list, the recorder and the counters belong to the fixture and outlast a pass, so
        // each case starts by emptying what it checks.
        calls.clear();
        a->visibleDuring.clear();
        belowBegan = belowMoved = belowEnded = 0;
        ButtonSprite3* tool = place(ButtonSprite3::create("spa/icon_1.png"));
        tool->setOnClickListener(a.get(), &Recorder::onClick);
        tool->setOnMovedListener(a.get(), &Recorder::onMoved);
        tool->setOnEndedListener(a.get(), &Recorder::onEnded);
        tool->setIsEndShow(c.endShow);

        touch(c.moves);
        EXPECT_EQ(calls, c.calls);
        // Hidden from the click on; the end handler runs before the sprite shows itself again.
        for (bool visible : a->visibleDuring) EXPECT_FALSE(visible);
        EXPECT_EQ(tool->isVisible(), c.visibleAfter);
        // Claimed and swallowed from the first touch: the layer below never hears of it.
        EXPECT_EQ(belowBegan + belowMoved + belowEnded, 0);
        // Otherwise the next case would have two sprites on the same spot.
        tool->removeFromParent();
    }
}

// A handler is passed just the sprite, and finds the touch as the sprite's user object. The click
// is at (320, 480); the move and the end are both at (360, 460), because touch() lifts the finger
// where it last moved.
TEST_F(ButtonSpriteTest, ToolSpriteHandlersReadTheTouchFromTheSprite) {
    ButtonSprite3* tool = place(ButtonSprite3::create("spa/icon_1.png"));
    tool->setOnClickListener(a.get(), &Recorder::onClick);
    tool->setOnMovedListener(a.get(), &Recorder::onMoved);
    tool->setOnEndedListener(a.get(), &Recorder::onEnded);
    touch({{40, -20}});
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(a->touchAt.size(), 3u);
    EXPECT_EQ(a->touchAt[0], kCentre);
    EXPECT_EQ(a->touchAt[1], kCentre + Vec2(40, -20));
    EXPECT_EQ(a->touchAt[2], kCentre + Vec2(40, -20));
}

// The click was registered with A but arrives at B: the sprite keeps a method for each event but
// one target for all of them. A mixed registration therefore needs targets of the same class. No
// end handler is set, so the list stops after the second move.
TEST_F(ButtonSpriteTest, ToolSpriteHandlersAllGoToTheTargetSetLast) {
    ButtonSprite3* tool = place(ButtonSprite3::create("spa/icon_1.png"));
    tool->setOnClickListener(a.get(), &Recorder::onClick);
    tool->setOnMovedListener(b.get(), &Recorder::onMoved);
    touch({{10, 0}, {20, 0}});
    EXPECT_EQ(calls, (std::vector<std::string>{"B.click", "B.moved", "B.moved"}));
}

// The sprite neither claims the touch nor hides, and the layer hears all three phases of it.
TEST_F(ButtonSpriteTest, ToolSpriteThatAllowsNoTouchLeavesItToWhatIsBelow) {
    ButtonSprite3* tool = place(ButtonSprite3::create("spa/icon_1.png"));
    tool->setOnClickListener(a.get(), &Recorder::onClick);
    tool->setIsAllowTouch(false);
    touch({{10, 0}});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(belowBegan, 1);
    EXPECT_EQ(belowMoved, 1);
    EXPECT_EQ(belowEnded, 1);
}

TEST_F(ButtonSpriteTest, TouchSpritesOnlyClaimTouchesOnTheirPicture) {
    ButtonSprite3* tool = place(ButtonSprite3::create("spa/icon_1.png"));  // 150 x 150
    tool->setOnClickListener(a.get(), &Recorder::onClick);
    // Stands on the same point as the first sprite. Were it hit, "B.click" would appear in the
    // list.
    ButtonSprite3* missing = place(ButtonSprite3::create("spa/no_such_tool.png"));
    missing->setOnClickListener(b.get(), &Recorder::onClick);
    EXPECT_EQ(missing->getContentSize().width, 0);
    // The picture reaches 75 to each side of the centre, to x = 395. This tap at x = 396 is just
    // outside; the one below, at (394, 554), is just inside the corner at (395, 555).
    tap(kCentre + Vec2(76, 0));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(belowBegan, 1);
    tap(kCentre + Vec2(74, 74));
    EXPECT_EQ(calls, std::vector<std::string>{"A.click"});
}

// With no picture the size is zero and the bounds shrink to the sprite's position. A hit test that
// counts its edges as inside would still accept that single point, so the touch goes exactly
// there.
TEST_F(ButtonSpriteTest, TouchSpriteWithoutItsPictureIsNotHitEvenAtItsExactPosition) {
    // Each places a sprite of its kind at kCentre, its click going to A.
    auto placed = [this](auto* sprite) -> engine::Node* {
        // Works for all three kinds, since each has a setOnClickListener() of this form; the
        // result is a plain node because the types differ.
        place(sprite)->setOnClickListener(a.get(), &Recorder::onClick);
        return sprite;
    };
    const struct {
        const char* kind;
        // A function rather than a sprite, so that each one is placed in its own pass and not all
        // three while the table is built.
        std::function<engine::Node*()> make;
    } cases[] = {
        {"tool", [&] { return placed(ButtonSprite3::create("spa/no_such_tool.png")); }},
        {"drag", [&] { return placed(ButtonSprite2::create("spa/no_such_tool.png")); }},
        {"tap", [&] { return placed(ButtonSprite::create("spa/no_such_tool.png")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        calls.clear();
        belowBegan = 0;
        engine::Node* sprite = c.make();
        touch({});  // down and up at kCentre, the sprite's own position
        EXPECT_TRUE(calls.empty());
        // This tells most for the tool sprite, which swallows a touch it claims. The other two let
        // the first phase through even when hit, so for them the empty list of calls is the proof.
        EXPECT_EQ(belowBegan, 1);
        sprite->removeFromParent();
    }
}

// Each move is measured from where the touch began.
TEST_F(ButtonSpriteTest, DragSpriteTellsSidewaysDragsFromVerticalMoves) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        std::vector<std::string> calls;
        int movesBelow;  // moves the view below still heard
    };
    // A drag starts once the sideways distance is at least the vertical one. In the second case 3
    // against 10 is not enough and the layer hears that move; 20 against 12 starts the drag, and
    // the next move is reported as such. The tie of 5 and 5 counts as a drag. A touch that moved
    // only upwards ends with neither a click nor a drag end.
    const Case cases[] = {
        {"still: a click", {}, {"A.click"}, 0},
        {"up, then sideways: a late drag", {{3, 10}, {20, 12}, {30, 12}}, {"A.start", "A.move", "A.end"}, 1},
        {"as far sideways as up: a drag", {{5, 5}}, {"A.start", "A.end"}, 0},
        {"only up: nothing", {{0, 10}, {2, 30}}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        belowBegan = belowMoved = belowEnded = 0;
        ButtonSprite2* sprite = place(ButtonSprite2::create("spa/icon_1.png"));
        sprite->setOnClickListener(a.get(), &Recorder::onClick);
        sprite->setOnDragStartListener(a.get(), &Recorder::onDragStart);
        sprite->setOnDragMoveListener(a.get(), &Recorder::onDragMove);
        sprite->setOnDragEndListener(a.get(), &Recorder::onDragEnd);
        touch(c.moves);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(belowBegan, 1) << "not swallowed at the start";
        // Counts the moves before the drag was recognised; from the starting move on, the layer
        // hears no more.
        EXPECT_EQ(belowMoved, c.movesBelow);
        EXPECT_TRUE(sprite->isVisible());
        sprite->removeFromParent();
    }
}

// The second touch goes to the same sprite, which shows that the state is looked up at the time of
// the touch and not when the sprite is made.
TEST_F(ButtonSpriteTest, DragSpriteIgnoresTouchesWhileThePlayStateSaysNoTouch) {
    ButtonSprite2* sprite = place(ButtonSprite2::create("spa/icon_1.png"));
    sprite->setOnClickListener(a.get(), &Recorder::onClick);
    UserManager::getInstance()->setIsNoTouch(1);
    touch({});
    // The user manager is a singleton that the fixture does not reset, so the flag must be put
    // back here or later tests would find their touches ignored.
    UserManager::getInstance()->setIsNoTouch(0);
    EXPECT_TRUE(calls.empty());
    touch({});
    EXPECT_EQ(calls, std::vector<std::string>{"A.click"});
}

TEST_F(ButtonSpriteTest, TapSpriteClicksOnlyOnAStillTouch) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        bool cancel;
        std::vector<std::string> calls;
    };
    // The second case lifts the finger exactly where it went down and still gives no click: having
    // moved is what counts, not where the touch ends.
    const Case cases[] = {
        {"still", {}, false, {"A.click"}},
        {"moved away and back", {{12, 0}, {0, 0}}, false, {}},
        {"cancelled", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ButtonSprite* button = place(ButtonSprite::create("spa/icon_1.png"));
        button->setOnClickListener(a.get(), &Recorder::onClick);
        touch(c.moves, c.cancel);
        EXPECT_EQ(calls, c.calls);
        button->removeFromParent();
    }
    // The counter is not reset between the cases, so 3 means one touch heard in each of them.
    EXPECT_EQ(belowBegan, 3) << "never swallowed";
}

}  // namespace
