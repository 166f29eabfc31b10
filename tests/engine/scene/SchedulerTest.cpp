/*
 * Runs frames of fixed length by hand and checks when, and how often, node timers fire. The
 * fixture puts a counting node on a running scene; a test schedules callbacks on it, pushes frames
 * through the stage and compares the counters. The first frame run after scheduling adds nothing
 * to the timer, so n frames give it n - 1 frame lengths. The later tests cover nodes that leave
 * the scene or are freed with timers still set.
 */
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::Node;

namespace {

/// A node whose timer callbacks count their calls and note the elapsed time they were given.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* node = new Ticker();
        node->init();
        node->autorelease();
        return node;
    }
    void tick(float dt) {
        ++ticks;
        elapsed.push_back(dt);
    }
    void other(float) { ++others; }
    // The count comes before the removal, because leaving the parent can drop the last reference
    // to this node.
    void removeMyself(float) {
        ++ticks;
        removeFromParent();
    }
    void update(float) override { ++updates; }

    int ticks = 0;
    int others = 0;
    int updates = 0;
    std::vector<float> elapsed;
};

class SchedulerTest : public scenetest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        scene = engine::Scene::create();
        scenetest::showScene(scene);
        // Created after showScene has run its frame: the pool drain at a frame's end would free a
        // ticker that no parent holds yet.
        ticker = Ticker::create();
        scene->addChild(ticker);
    }
    engine::Scene* scene = nullptr;
    Ticker* ticker = nullptr;
};

TEST_F(SchedulerTest, RepeatCountsDelayAndOnce) {
    struct Case {
        const char* what;
        float interval;
        // Calls after the first one, so 2 means three calls in all.
        unsigned repeat;
        float delay;
        int frames;  // of 0.1 s each; the first, the one it was scheduled in, does not count
        int expectedTicks;
    };
    // Of 21 frames 20 count, which makes 2 s: calls at 0.5, 1, 1.5 and 2 s without a delay, and at
    // 1, 1.5 and 2 s with a delay of 1 s. Four frames make only 0.3 s.
    const Case cases[] = {
        {"every 0.5 s for 2 s", 0.5f, Node::REPEAT_FOREVER, 0, 21, 4},
        {"every frame", 0, Node::REPEAT_FOREVER, 0, 7, 6},
        {"once and twice more", 0.2f, 2, 0, 20, 3},
        {"after a delay of 1 s, then every 0.5 s", 0.5f, Node::REPEAT_FOREVER, 1.0f, 21, 3},
        {"not yet due", 0.5f, Node::REPEAT_FOREVER, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ticker->ticks = 0;
        ticker->schedule(&Ticker::tick, c.interval, c.repeat, c.delay);
        scenetest::runFrames(c.frames, 0.1);
        EXPECT_EQ(ticker->ticks, c.expectedTicks);
        // The cases share one ticker, so a timer that repeats forever would go on counting into
        // the next case.
        ticker->unschedule(&Ticker::tick);
    }
}

TEST_F(SchedulerTest, ScheduleOnceRunsOnceAfterItsDelayAndIsThenGone) {
    ticker->scheduleOnce(&Ticker::tick, 0.1f);
    scenetest::runFrames(6);
    EXPECT_EQ(ticker->ticks, 0) << "the frame it was scheduled in does not count; five more are not yet 0.1 s";
    scenetest::runFrames(1);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_FALSE(ticker->isScheduled(&Ticker::tick));
    scenetest::runFrames(30);
    EXPECT_EQ(ticker->ticks, 1);
}

TEST_F(SchedulerTest, CallbackGetsTheSecondsSinceItsLastCall) {
    ticker->schedule(&Ticker::tick, 0.25f);
    scenetest::runFrames(10, 0.1);
    // Nine frames count. The first call comes at 0.3 s, the first frame end past 0.25 s, and is
    // given that real time and not the interval. The assertion also guards the index below.
    ASSERT_EQ(ticker->elapsed.size(), 3u);
    EXPECT_NEAR(ticker->elapsed[0], 0.3f, 1e-4);
}

TEST_F(SchedulerTest, UnscheduleTouchesOnlyThatCallback) {
    ticker->schedule(&Ticker::tick, 0);
    ticker->schedule(&Ticker::other, 0);
    ticker->unschedule(&Ticker::tick);
    scenetest::runFrames(3);
    EXPECT_EQ(ticker->ticks, 0);
    EXPECT_EQ(ticker->others, 2);
}

TEST_F(SchedulerTest, TimersRunOnlyWhileTheNodeIsOnTheStage) {
    engine::RefPtr<Ticker> offStage = Ticker::create();  // outlives the frames' pool drains
    offStage->schedule(&Ticker::tick, 0);
    offStage->scheduleUpdate();
    scenetest::runFrames(3);
    EXPECT_EQ(offStage->ticks, 0);
    EXPECT_EQ(offStage->updates, 0);

    scene->addChild(offStage);
    // All three frames count here, unlike after a fresh schedule, because the timers were set in
    // an earlier frame.
    scenetest::runFrames(3);
    EXPECT_EQ(offStage->ticks, 3);
    EXPECT_EQ(offStage->updates, 3);

    offStage->removeFromParentAndCleanup(false);  // paused, not stopped
    scenetest::runFrames(3);
    EXPECT_EQ(offStage->ticks, 3);
    scene->addChild(offStage);
    scenetest::runFrames(2);
    EXPECT_EQ(offStage->ticks, 5);
}

TEST_F(SchedulerTest, ATimerScheduledDuringAFrameStartsCountingInTheNext) {
    ticker->schedule(&Ticker::tick, 0.5f);
    scenetest::runFrames(1, 0.5);  // the frame it was scheduled in
    EXPECT_EQ(ticker->ticks, 0);
    scenetest::runFrames(1, 0.5);
    EXPECT_EQ(ticker->ticks, 1);
}

TEST_F(SchedulerTest, ANodeMayRemoveItselfFromItsOwnTimer) {
    ticker->schedule(&Ticker::removeMyself, 0);
    // The test reads the node after it has left its parent, so it needs a reference of its own
    // until then.
    ticker->retain();
    scenetest::runFrames(3);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_EQ(ticker->getParent(), nullptr);
    ticker->release();
    scenetest::runFrames(1);  // the pool lets go; the freed node must leave no timer behind
}

TEST_F(SchedulerTest, AFreedNodeLeavesNoTimerBehind) {
    Ticker* doomed = Ticker::create();
    scene->addChild(doomed);
    doomed->schedule(&Ticker::tick, 0);
    scenetest::runFrames(1);
    doomed->removeFromParentAndCleanup(false);  // the only reference left is the pool's
    scenetest::runFrames(1);
    EXPECT_EQ(engine::Stage::getInstance().getScheduler().getTimerCount(doomed), 0u);
}

}  // namespace
