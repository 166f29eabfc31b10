/*
 * Sends touches and keys through the stage's dispatcher and compares what the listeners heard, in
 * order, with an exact list. A listener is tied either to a fixed priority, negative ones before
 * the scene and positive ones after it, or to a node, where drawing order decides. Its answer to
 * the began phase settles whether it gets the later phases of that touch id, and swallowing keeps
 * the touch from listeners further down. The fixture puts a scene on the stage first, because
 * listeners of nodes outside it are passed over.
 */
#include "engine/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::EventDispatcher;
using engine::Node;
using engine::TouchListener;
using engine::Vec2;
using namespace scenetest;

namespace {

class EventDispatcherTest : public StageTest {
protected:
    // The base set-up comes first, and the scene is shown before a test adds listeners, so nodes
    // put under it are on the stage.
    void SetUp() override {
        StageTest::SetUp();
        scene = engine::Scene::create();
        showScene(scene);
    }

    /// A listener that notes every phase it hears as "<name> <phase>" and claims when `claims` says so.
    TouchListener* listen(const std::string& name, bool claims = true, bool swallows = false) {
        // The handlers hold this and append to heard, so they must not be called once the fixture
        // is gone. Name and claims are copied, since the arguments end with this call.
        auto* listener = TouchListener::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](engine::Touch*, engine::Event*) {
            heard.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](engine::Touch*, engine::Event*) { heard.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) {
            heard.push_back(name + " cancelled");
        };
        return listener;
    }
    // The returned pointer is not owned by the caller; the parent keeps the node alive.
    Node* nodeOnStage(Node* parent, int z = 0) {
        Node* node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    engine::Scene* scene = nullptr;
    // Shared by the listeners of one test, which is what makes their relative order visible.
    std::vector<std::string> heard;
};

TEST_F(EventDispatcherTest, WhatIsDrawnOnTopIsAskedFirstBetweenTheFixedPriorities) {
    Node* back = nodeOnStage(scene, 0);
    Node* front = nodeOnStage(scene, 0);     // same z, added later: drawn later
    Node* dialog = nodeOnStage(scene, 2000);
    Node* dialogButton = nodeOnStage(dialog, 0);
    // A child with negative z is drawn before its own parent but still above what lies below that
    // parent, so it comes between front and back.
    Node* behindParent = nodeOnStage(front, -1);
    // Registered in a mixed order on purpose, so that the result cannot come from the order of
    // adding. Each listener declines, which lets the touch travel through the whole list.
    dispatcher.addEventListenerWithFixedPriority(listen("late", false), 1);
    dispatcher.addEventListenerWithSceneGraphPriority(listen("back", false), back);
    dispatcher.addEventListenerWithSceneGraphPriority(listen("front", false), front);
    dispatcher.addEventListenerWithSceneGraphPriority(listen("under front", false), behindParent);
    dispatcher.addEventListenerWithSceneGraphPriority(listen("dialog", false), dialog);
    dispatcher.addEventListenerWithSceneGraphPriority(listen("dialog button", false), dialogButton);
    dispatcher.addEventListenerWithFixedPriority(listen("early", false), -1);

    dispatcher.dispatchTouchBegan(0, {10, 10});
    EXPECT_EQ(heard, (std::vector<std::string>{"early began", "dialog button began", "dialog began", "front began",
                                               "under front began", "back began", "late began"}));
}

TEST_F(EventDispatcherTest, TheClaimantAloneGetsTheRestOfItsTouch) {
    dispatcher.addEventListenerWithSceneGraphPriority(listen("top", false), nodeOnStage(scene, 2));
    // The middle one claims and swallows: the top one has already declined and hears no more, and
    // the bottom one is not asked at all.
    dispatcher.addEventListenerWithSceneGraphPriority(listen("middle", true, true), nodeOnStage(scene, 1));
    dispatcher.addEventListenerWithSceneGraphPriority(listen("bottom"), nodeOnStage(scene, 0));
    dispatcher.dispatchTouchBegan(0, {1, 1});
    dispatcher.dispatchTouchMoved(0, {2, 2});
    dispatcher.dispatchTouchEnded(0, {3, 3});
    dispatcher.dispatchTouchMoved(0, {4, 4});  // after the end: nobody's
    EXPECT_EQ(heard, (std::vector<std::string>{"top began", "middle began", "middle moved", "middle ended"}))
        << "declined by the top one, claimed and swallowed by the middle one";
}

TEST_F(EventDispatcherTest, SwallowingSwitchedOnWhileClaimedTakesTheTouchFromThoseBelow) {
    // A draggable button above a scrolling view: both claim, until the button decides it is a drag.
    TouchListener* button = listen("button");
    dispatcher.addEventListenerWithSceneGraphPriority(button, nodeOnStage(scene, 1));
    dispatcher.addEventListenerWithSceneGraphPriority(listen("scroller"), nodeOnStage(scene, 0));
    dispatcher.dispatchTouchBegan(0, {1, 1});
    dispatcher.dispatchTouchMoved(0, {1, 5});
    // The flag is read again at each phase, so it works on a touch already under way. The scroller
    // hears the first move but neither the second nor the end, and it gets no cancel in their
    // place.
    button->setSwallowTouches(true);
    dispatcher.dispatchTouchMoved(0, {9, 5});
    dispatcher.dispatchTouchEnded(0, {9, 5});
    EXPECT_EQ(heard, (std::vector<std::string>{"button began", "scroller began", "button moved", "scroller moved",
                                               "button moved", "button ended"}));
}

TEST_F(EventDispatcherTest, TouchesAreTrackedById) {
    dispatcher.addEventListenerWithSceneGraphPriority(listen("a"), nodeOnStage(scene));
    Vec2 delta;
    auto* tracker = TouchListener::create();
    tracker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    // The delta runs from the touch's previous position to the current one: (14, 7) less (10, 10)
    // is (4, -3).
    tracker->onTouchMoved = [&delta](engine::Touch* touch, engine::Event*) { delta = touch->getDelta(); };
    // Asked before listener "a". It claims without swallowing, so "a" claims the same touch and
    // hears its cancel.
    dispatcher.addEventListenerWithFixedPriority(tracker, -1);
    dispatcher.dispatchTouchBegan(3, {10, 10});
    dispatcher.dispatchTouchMoved(3, {14, 7});
    EXPECT_EQ(delta, Vec2(4, -3));
    dispatcher.dispatchTouchCancelled(3, {14, 7});
    EXPECT_EQ(heard.back(), "a cancelled");
}

TEST_F(EventDispatcherTest, ATouchBeganAgainUnderItsIdCancelsTheOneInProgress) {
    dispatcher.addEventListenerWithSceneGraphPriority(listen("button"), nodeOnStage(scene));
    dispatcher.dispatchTouchBegan(0, {1, 1});
    // The old touch is cancelled before the new one is offered, so a listener sees a closed
    // sequence before the next began.
    dispatcher.dispatchTouchBegan(0, {5, 5});  // the end of the first was lost
    dispatcher.dispatchTouchEnded(0, {5, 5});
    EXPECT_EQ(heard, (std::vector<std::string>{"button began", "button cancelled", "button began", "button ended"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOffTheStageAreNotAsked) {
    // Holding a reference keeps the node alive after it leaves the scene, so the silence at the
    // end comes from its being off the stage and not from its destruction.
    engine::RefPtr<Node> offStage = Node::create();
    dispatcher.addEventListenerWithSceneGraphPriority(listen("off"), offStage);
    dispatcher.dispatchTouchBegan(0, {1, 1});
    EXPECT_TRUE(heard.empty());

    scene->addChild(offStage);
    // A fresh id, because touch 0 was never ended and beginning it again would cancel it first.
    dispatcher.dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"off began"}));

    offStage->removeFromParent();  // mid-touch: its end is not delivered either
    dispatcher.dispatchTouchEnded(1, {1, 1});
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(EventDispatcherTest, AListenerGoesAwayWithItsNode) {
    Node* button = nodeOnStage(scene);
    TouchListener* listener = listen("button");
    // Keeps the listener object alive after the dispatcher lets go of it, so the pointer handed to
    // hasEventListener below is still valid.
    engine::RefPtr<TouchListener> watch = listener;
    dispatcher.addEventListenerWithSceneGraphPriority(listener, button);
    dispatcher.dispatchTouchBegan(0, {1, 1});
    button->removeFromParent();
    runFrames(1);  // the pool frees the button
    EXPECT_FALSE(dispatcher.hasEventListener(watch));
    // Neither the end of the claimed touch nor a new touch reaches the listener now.
    dispatcher.dispatchTouchEnded(0, {1, 1});
    dispatcher.dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"button began"}));
}

TEST_F(EventDispatcherTest, AHandlerMayRemoveAListenerNotYetAsked) {
    TouchListener* lower = listen("lower");
    auto* upper = TouchListener::create();
    upper->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        dispatcher.removeEventListener(lower);
        // Declining matters: the touch would go on to the lower listener next, so only the removal
        // can explain that nothing was heard.
        return false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(upper, nodeOnStage(scene, 1));
    dispatcher.addEventListenerWithSceneGraphPriority(lower, nodeOnStage(scene, 0));
    dispatcher.dispatchTouchBegan(0, {1, 1});
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, KeyboardListenersHearTheBackKey) {
    std::vector<engine::KeyCode> released;
    auto* keys = engine::KeyboardListener::create();
    keys->onKeyReleased = [&released](engine::KeyCode code, engine::Event*) { released.push_back(code); };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, scene);
    dispatcher.dispatchKeyReleased(engine::KeyCode::Escape);
    dispatcher.dispatchKeyReleased(engine::KeyCode::Backspace);
    dispatcher.dispatchKeyReleased(engine::KeyCode::Menu);
    // Escape and Backspace both arrive as Back, while Menu arrives unchanged.
    EXPECT_EQ(released, (std::vector<engine::KeyCode>{engine::KeyCode::Back, engine::KeyCode::Back, engine::KeyCode::Menu}));
}

}  // namespace
