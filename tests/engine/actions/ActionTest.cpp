/*
 * Checks how timed and instant actions behave when a node on the stage is advanced by frames of
 * chosen length. Each test puts actions on the fixture's node, or on one of its own, steps time
 * with runFrames, and then reads node properties, a call-back count or recorded steps. Nothing
 * here moves on its own, so expected values follow from the sum of the frame times. Later tests
 * stop actions, remove the node or take it off the stage while actions are in progress.
 */
#include "engine/actions/Action.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::CallFunc;
using engine::Delay;
using engine::Node;
using engine::Sequence;
using engine::Vec2;
using namespace scenetest;

namespace {

/// A node with member call-backs, the way screens use them.
class Blinker : public Node {
public:
    // The new node is handed to the autorelease pool, so a caller must add it to a parent or hold
    // it in a RefPtr to keep it past the pool's next drain.
    static Blinker* create() {
        auto* node = new Blinker();
        node->init();
        node->autorelease();
        return node;
    }
    void openEyes() { ++opened; }
    // Counts before stopping, so a test can tell that the call-back ran even though the actions
    // after it are gone.
    void stopEverything() {
        ++opened;
        stopAllActions();
    }
    int opened = 0;
};

class ActionTest : public StageTest {
protected:
    // The raw node pointer stays usable because the scene holds the node as its child; a test that
    // removes the node must not read it after the frame.
    void SetUp() override {
        StageTest::SetUp();
        scene = engine::Scene::create();
        showScene(scene);
        node = Blinker::create();
        scene->addChild(node);
    }
    engine::Scene* scene = nullptr;
    Blinker* node = nullptr;
};

TEST_F(ActionTest, IntervalActionsReachTheirEndStateOnTime) {
    node->setPosition(0, 0);
    node->setOpacity(0);
    node->runAction(engine::MoveTo::create(1.0f, Vec2(100, 50)));
    node->runAction(engine::ScaleTo::create(1.0f, 3.0f, 2.0f));
    node->runAction(engine::FadeIn::create(1.0f));
    runFrames(1, 0.5);  // started between frames: the first frame counts
    // Half of the 1 s duration has passed, so each value is halfway: scale x goes from 1 to 3 and
    // reads 2, and opacity 127.5 is why the next check allows a tolerance of 1.
    EXPECT_EQ(node->getPosition(), Vec2(50, 25));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.5f);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    runFrames(1, 0.5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "done actions are dropped";
}

TEST_F(ActionTest, SequenceCallsBackAfterItsDelay) {
    node->runAction(Sequence::create(Delay::create(0.1f), CallFunc::create(node, &Blinker::openEyes)));
    // Five default frames fall short of the 0.1 s delay and the sixth reaches it; ten more show
    // that the call-back fires once.
    runFrames(5);
    EXPECT_EQ(node->opened, 0);
    runFrames(1);
    EXPECT_EQ(node->opened, 1);
    runFrames(10);
    EXPECT_EQ(node->opened, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A timed action is done on the first frame its duration after its start, wherever it was started:
// between frames (a touch), or inside a frame whose time was already counted (a timer, a call-back).
TEST_F(ActionTest, ATimedActionLastsItsDurationWhereverItStarts) {
    engine::Stage& stage = engine::Stage::getInstance();
    double startedAt = -1;
    double endedAt = -1;
    // Notes the stage time when the sequence starts and again in its call-back, so the difference
    // is the delay as the stage clock measured it.
    auto blink = [&] {
        startedAt = stage.getTotalTime();
        node->runAction(Sequence::create(Delay::create(0.1f), CallFunc::create([&] { endedAt = stage.getTotalTime(); })));
    };
    struct Case {
        const char* name;
        std::function<void()> start;
    };
    const std::vector<Case> cases = {
        {"between frames", blink},
        {"from a timer", [&] { node->scheduleCallback("blink", [&](float) { blink(); }, 0, 0, 1 / 60.0f); }},
        {"from a call-back", [&] { node->runAction(CallFunc::create(blink)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to -1 keeps one case from passing on the times of the case before. A start
        // that never came fails the ASSERT_GE, and an end that never came makes the difference
        // negative.
        startedAt = endedAt = -1;
        c.start();
        runFrames(20);
        ASSERT_GE(startedAt, 0);
        EXPECT_NEAR(endedAt - startedAt, 0.1, 1e-4);
    }
}

TEST_F(ActionTest, SequenceRunsItsStepsInOrderEvenWithinOneLongFrame) {
    std::vector<std::string> steps;
    node->runAction(Sequence::create(CallFunc::create([&] { steps.push_back("a"); }), Delay::create(0.2f),
                                     CallFunc::create([&] { steps.push_back("b"); }), Delay::create(0.2f),
                                     CallFunc::create([&] { steps.push_back("c"); })));
    runFrames(1);
    EXPECT_EQ(steps, (std::vector<std::string>{"a"}));
    // One 1 s frame covers both 0.2 s delays, so the time left over from the first must carry on
    // into the second for b and c to run in the same frame.
    runFrames(1, 1.0);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ActionTest, RepeatForeverGoesOnUntilStopped) {
    engine::Action* wag = node->runAction(
        engine::RepeatForever::create(Sequence::create(Delay::create(0.5f), CallFunc::create(node, &Blinker::openEyes))));
    // This short frame puts the total slightly above 2 s after the next 20 frames, so the fourth
    // 0.5 s round is complete despite rounding in the sums.
    runFrames(1);
    runFrames(20, 0.1);
    EXPECT_EQ(node->opened, 4);
    node->stopAction(wag);
    runFrames(20, 0.1);
    EXPECT_EQ(node->opened, 4);
}

TEST_F(ActionTest, ACallBackMayStopAllActionsOfItsNode) {
    node->runAction(Sequence::create(CallFunc::create(node, &Blinker::stopEverything),
                                     CallFunc::create(node, &Blinker::openEyes)));
    // A second action on the same node, which the call-back must also remove while the node's
    // actions are being run.
    node->runAction(engine::MoveTo::create(1.0f, Vec2(10, 10)));
    runFrames(3);
    EXPECT_EQ(node->opened, 1) << "the rest of the stopped sequence does not run";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACallBackMayRemoveItsNodeFromTheScene) {
    node->runAction(Sequence::create(CallFunc::create([this] { node->removeFromParent(); }),
                                     CallFunc::create(node, &Blinker::openEyes)));
    runFrames(3);  // the node is freed at the end of the frame; nothing may touch it afterwards
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionsRunOnlyWhileTheirNodeIsOnTheStage) {
    // The RefPtr keeps the node alive while it has no parent, both before it is added and after it
    // is removed.
    engine::RefPtr<Blinker> offStage = Blinker::create();
    offStage->runAction(engine::MoveTo::create(0.5f, Vec2(100, 0)));
    // A full second passes, twice the length of the move, so any progress off the stage would show
    // in the position.
    runFrames(10, 0.1);
    EXPECT_EQ(offStage->getPosition(), Vec2(0, 0));
    scene->addChild(offStage);
    runFrames(1, 0.25);  // half way
    EXPECT_EQ(offStage->getPosition(), Vec2(50, 0));
    // Passing false keeps the actions on the node. The 1.25 s that follow do not count, and the
    // remaining 0.25 s of the move runs once the node is back.
    offStage->removeFromParentAndCleanup(false);
    runFrames(5, 0.25);
    EXPECT_EQ(offStage->getPosition(), Vec2(50, 0)) << "paused, not stopped";
    scene->addChild(offStage);
    runFrames(1, 0.25);
    EXPECT_EQ(offStage->getPosition(), Vec2(100, 0));
}

}  // namespace
