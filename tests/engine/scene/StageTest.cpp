/*
 * Drives the stage one frame at a time and checks when scene changes, timers, pooled objects,
 * posted work, the end and touches take effect. Requests such as runWithScene, replaceScene and
 * end leave the running scene in place until the next mainLoop call, so the tests look at the
 * state on both sides of that call. Scenes and nodes write their life into the fixture's journal,
 * whose order shows the order of events, while captured trace lines show what the engine reports.
 * Stage and trace are shared by the whole process, so the fixture switches capture on and empties
 * the lines around each test.
 */
#include "engine/scene/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include "engine/events/TouchListener.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/SceneFixture.h"
#include "tests/support/TempDir.h"

using engine::Node;
using engine::Scene;
using engine::Stage;

namespace {

/// A scene that notes its life in a journal, named after the screen it plays.
class JournalScene : public Scene {
public:
    // Hands back a scene that only the autorelease pool holds. Unless the stage or a parent
    // retains it, it is freed when the pool is next emptied, so tests pass it on at once.
    static JournalScene* create(std::vector<std::string>* journal, const std::string& name) {
        auto* scene = new JournalScene(journal);
        scene->init();
        scene->setName(name);
        scene->autorelease();
        return scene;
    }
    // The name belongs to the base part, which is still whole while this body runs, so it can
    // still be read here.
    ~JournalScene() override { journal->push_back(getName() + " freed"); }
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(getName() + " enter");
    }
    // Exit and cleanup are noted before their base calls, but enter after its own. Entries written
    // during Scene::onEnter therefore come before "enter", and those written during Scene::onExit
    // come after "exit".
    void onExit() override {
        journal->push_back(getName() + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        journal->push_back(getName() + " cleanup");
        Scene::cleanup();
    }

private:
    explicit JournalScene(std::vector<std::string>* journal) : journal(journal) {}
    // Not owned. Scenes write to it up to their destructor, so the vector must outlive every scene
    // made with it.
    std::vector<std::string>* journal;
};

// Shares its name with the fixture it extends, which is why the base is spelled with its namespace
// throughout.
class StageTest : public scenetest::StageTest {
protected:
    void SetUp() override {
        scenetest::StageTest::SetUp();
        engine::Trace::getInstance().setCapture(true);
        // Emptied after the base set-up, because tests compare the exact number of lines and index
        // into them.
        engine::Trace::getInstance().clearLines();
    }
    void TearDown() override {
        engine::Trace::getInstance().setCapture(false);
        engine::Trace::getInstance().clearLines();
        scenetest::StageTest::TearDown();
    }
    Stage& stage = Stage::getInstance();
    std::vector<std::string> journal;
};

TEST_F(StageTest, TheFirstSceneTakesOverAtTheStartOfTheNextFrameAndIsTraced) {
    auto* home = JournalScene::create(&journal, "Home");
    stage.runWithScene(home);
    // The request alone changes nothing: no scene runs and nothing has entered until mainLoop is
    // called.
    EXPECT_EQ(stage.getRunningScene(), nullptr);
    EXPECT_TRUE(journal.empty());
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(stage.getRunningScene(), home);
    EXPECT_EQ(journal, (std::vector<std::string>{"Home enter"}));
    // An assertion rather than an expectation, since the next check reads element 0 and must not
    // run on an empty list.
    ASSERT_EQ(engine::Trace::getInstance().lines().size(), 1u);
    EXPECT_NE(engine::Trace::getInstance().lines()[0].find(R"("ev":"scene","name":"Home")"), std::string::npos)
        << engine::Trace::getInstance().lines()[0];
}

TEST_F(StageTest, ReplacingFromATouchHandlerKeepsTheOldSceneUntilTheNextFrame) {
    auto* home = JournalScene::create(&journal, "Home");
    scenetest::showScene(home);
    bool oldSceneAliveWhenHandlerEnds = false;
    auto* listener = engine::TouchListener::create();
    // The locals can be captured by reference because dispatchTouchBegan calls this handler before
    // it returns.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        stage.replaceScene(JournalScene::create(&journal, "Select"));
        // A dialog's OK handler goes on working on its scene after asking for the next one.
        home->setTag(7);
        oldSceneAliveWhenHandlerEnds = stage.getRunningScene() == home && home->isRunning();
        return true;
    };
    stage.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, home);
    stage.getEventDispatcher().dispatchTouchBegan(0, {10, 10});
    EXPECT_TRUE(oldSceneAliveWhenHandlerEnds);
    EXPECT_EQ(journal, (std::vector<std::string>{"Home enter"}));

    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"Home enter", "Home exit", "Home cleanup", "Home freed", "Select enter"}))
        << "the old scene leaves and is released before the new one enters";
    EXPECT_EQ(stage.getRunningScene()->getName(), "Select");
}

TEST_F(StageTest, TheLastRequestOfAFrameWins) {
    scenetest::showScene(JournalScene::create(&journal, "Home"));
    stage.replaceScene(JournalScene::create(&journal, "Select"));
    stage.replaceScene(JournalScene::create(&journal, "Spa"));
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(stage.getRunningScene()->getName(), "Spa");
    // A request overtaken within the same frame is dropped before its scene enters, so "Select"
    // leaves no enter entry.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Select enter"), 0);
}

TEST_F(StageTest, AStoppedStageRunsNoTimeTimersOrActions) {
    auto* scene = JournalScene::create(&journal, "Spa");
    scenetest::showScene(scene);
    int ticks = 0;
    // The interval of 0 asks for a call on every frame, so ticks counts the frames in which timers
    // ran.
    scene->scheduleCallback("tick", [&ticks](float) { ++ticks; }, 0);
    scenetest::runFrames(3);  // the first is the frame it was scheduled in
    double before = stage.getTotalTime();
    stage.stopAnimation();
    scenetest::runFrames(5);
    // Three frames less the one it was scheduled in make 2; the five stopped frames add nothing.
    EXPECT_EQ(ticks, 2);
    EXPECT_DOUBLE_EQ(stage.getTotalTime(), before);
    stage.startAnimation();
    scenetest::runFrames(1);
    EXPECT_EQ(ticks, 3);
    // Compared with a tolerance because the time is a floating-point sum.
    EXPECT_NEAR(stage.getTotalTime(), before + scenetest::kFrame, 1e-9);
}

TEST_F(StageTest, ThePoolFreesWhatNothingRetainedAfterTheFrame) {
    auto* scene = JournalScene::create(&journal, "Dress");
    scenetest::showScene(scene);
    // The parent retains "kept", so it outlives the pool's release; "dropped" below has no holder
    // but the pool.
    scene->addChild(scenetest::JournalNode::create(&journal, "kept"));
    scenetest::JournalNode::create(&journal, "dropped");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropped freed"), 0) << "alive until the frame ends";
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropped freed"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "kept freed"), 0);
    // Zero although "kept" lives on: the pool has given up its own hold on that node too.
    EXPECT_EQ(engine::AutoreleasePool::getInstance().size(), 0u);

    // In the background the stage draws nothing, but what a handler made and dropped still goes.
    stage.stopAnimation();
    scenetest::JournalNode::create(&journal, "dropped in the background");
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "dropped in the background freed"), 1);
}

TEST_F(StageTest, EndIsTracedAndTheNextFrameTearsTheSceneDown) {
    scenetest::showScene(JournalScene::create(&journal, "Home"));
    // Drops the line traced when Home took over, so that the single line counted below can only
    // come from end().
    engine::Trace::getInstance().clearLines();
    stage.end();
    EXPECT_TRUE(stage.hasEnded());
    ASSERT_EQ(engine::Trace::getInstance().lines().size(), 1u);
    EXPECT_NE(engine::Trace::getInstance().lines()[0].find(R"("ev":"end")"), std::string::npos);
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(stage.getRunningScene(), nullptr);
    EXPECT_EQ(journal.back(), "Home freed");
}

TEST_F(StageTest, WorkPostedByAnotherThreadRunsAtTheStartOfTheNextFrameEvenOnAStoppedStage) {
    scenetest::showScene(JournalScene::create(&journal, "Home"));
    stage.stopAnimation();
    std::thread worker([this] {
        engine::MainThreadQueue::getInstance().post([this] { journal.push_back("posted"); });
    });
    // Joining first means the work is surely queued before the frame runs. It also keeps the
    // journal free of races: the worker only posts, and the push happens on this thread inside
    // mainLoop.
    worker.join();
    EXPECT_EQ(journal.back(), "Home enter") << "nothing runs inside the poster's call";
    stage.mainLoop(scenetest::kFrame);
    EXPECT_EQ(journal.back(), "posted");
}

TEST_F(StageTest, EndLetsAFileBeingWrittenLandAndReportBeforeTheSceneGoes) {
    testsupport::TempDir dir;
    scenetest::showScene(JournalScene::create(&journal, "Show1"));
    engine::Trace::getInstance().clearLines();
    std::vector<uint8_t> photo(4 * 1024 * 1024, 0x5a);
    const std::string path = dir.file("photo.jpg");
    engine::BackgroundWriter::getInstance().write(path, photo, [this, path](bool ok, size_t, const std::string&) {
        // file_size throws if the file is absent, so it is asked only once ok is true. The size
        // expected is 4 * 1024 * 1024 = 4194304 bytes, that of the buffer handed over.
        journal.push_back(ok && std::filesystem::file_size(path) == 4u * 1024 * 1024 ? "photo in place" : "photo lost");
        engine::Trace::getInstance().write("file");
    });
    // Nothing here waits for the writer, so end() itself must let the write finish and run its
    // callback before it traces the end.
    stage.end();  // the window closes while the photo is written
    const std::vector<std::string>& lines = engine::Trace::getInstance().lines();
    // The callback's "file" line comes first and the "end" line second. If end() did not wait, the
    // callback's line would be absent or come last.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(R"("ev":"end")"), std::string::npos) << "the end is the last thing traced";
    stage.mainLoop(scenetest::kFrame);
    // The photo's entry stands before "Show1 exit", so a callback may still count on its scene
    // being there.
    EXPECT_EQ(journal, (std::vector<std::string>{"Show1 enter", "photo in place", "Show1 exit", "Show1 cleanup",
                                                 "Show1 freed"}));
}

TEST_F(StageTest, TheTraceClockIsGameTime) {
    stage.runWithScene(JournalScene::create(&journal, "Home"));
    // Two frames of 0.5 s add up to exactly 1 in binary floating point, so the trace can print the
    // time as plain 1.
    scenetest::runFrames(2, 0.5);
    stage.replaceScene(JournalScene::create(&journal, "Select"));
    engine::Trace::getInstance().clearLines();
    stage.mainLoop(scenetest::kFrame);  // the new scene takes over before this frame's time is added
    ASSERT_EQ(engine::Trace::getInstance().lines().size(), 1u);
    // The comma after the 1 matters: a time such as 1.0167, with this frame already added, would
    // not match.
    EXPECT_NE(engine::Trace::getInstance().lines()[0].find(R"({"t":1,)"), std::string::npos)
        << engine::Trace::getInstance().lines()[0];
}

}  // namespace

namespace {

// A listener on `node` that claims every touch and counts what reaches it.
struct TouchCounts {
    int began = 0, ended = 0, cancelled = 0;
};
// The counts are held by reference and must outlive any touch that can still reach the node.
// Returning true from the began handler claims the touch, which is what brings its end or cancel
// to the same listener.
void countTouches(Node* node, TouchCounts& counts) {
    auto* listener = engine::TouchListener::create();
    listener->onTouchBegan = [&counts](engine::Touch*, engine::Event*) {
        ++counts.began;
        return true;
    };
    listener->onTouchEnded = [&counts](engine::Touch*, engine::Event*) { ++counts.ended; };
    listener->onTouchCancelled = [&counts](engine::Touch*, engine::Event*) { ++counts.cancelled; };
    Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

}  // namespace

// A double tap: the first tap's end changes the scene, the second comes down on the new one soon after.
// Until kTouchSettleSeconds after the change no new touch reaches anyone; from then on they do, unless a
// touch was refused meanwhile: a child mashing the button keeps the new screen refusing until
// kTouchSettleSeconds after the last tap. A scene that comes with no touch before it (the launch, a
// timer) takes touches at once.
TEST_F(StageTest, AfterASceneChangeThatFollowsATouchNewTouchesWaitForTheSettlingTime) {
    struct Case {
        const char* what;
        bool touchedBefore;
        int framesFromChange;  // run from the one that changes the scene to the next touch
        int reached;
        // Counted from the change, like framesFromChange, and must not exceed it; -1 means no tap
        // in between.
        int refusedAt = -1;  // a tap in between, this many frames from the change
    };
    // The cast cuts off the fraction, so 0.5 is added to round to the nearest frame: a quotient of
    // 23.99 would otherwise give 23.
    const int settleFrames = static_cast<int>(Stage::kTouchSettleSeconds / scenetest::kFrame + 0.5);
    const Case cases[] = {
        {"a double tap's second touch", true, 6, 0},
        {"a frame before the settling time", true, settleFrames - 1, 0},
        {"at the settling time", true, settleFrames, 1},
        {"no touch before the change", false, 1, 1},
        {"a third tap after the settling time, the second refused", true, settleFrames + 6, 0, 18},
        {"a tap the settling time after the refused one", true, 18 + settleFrames, 1, 18},
        {"a frame before that", true, 18 + settleFrames - 1, 0, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on a fresh stage, so a touch or refusal from the case before cannot
        // hold back this one's touches.
        stage.reset();
        scenetest::showScene(JournalScene::create(&journal, "Spa"));
        scenetest::runFrames(60);
        engine::EventDispatcher& dispatcher = stage.getEventDispatcher();
        if (c.touchedBefore) {
            dispatcher.dispatchTouchBegan(0, {580, 900});
            scenetest::runFrames(1);
            dispatcher.dispatchTouchEnded(0, {580, 900});
        }
        auto* dress = JournalScene::create(&journal, "Dress");
        TouchCounts counts;
        // The listener is in place before the scene runs, so even a touch right after the change
        // would be counted.
        countTouches(dress, counts);
        stage.replaceScene(dress);
        if (c.refusedAt >= 0) {
            scenetest::runFrames(c.refusedAt);
            dispatcher.dispatchTouchBegan(0, {580, 900});
            dispatcher.dispatchTouchEnded(0, {580, 900});
            // A failure here ends the whole test, not just this case.
            ASSERT_EQ(counts.began, 0) << "the tap in between reached the new scene";
        }
        // Runs what is left of the distance. With a refused tap at 18 and the next touch at 18 +
        // settleFrames, 18 frames have run and settleFrames remain; without a tap, max turns -1
        // into 0 and the full count runs. The first frame after replaceScene is the one that makes
        // the change.
        scenetest::runFrames(c.framesFromChange - std::max(c.refusedAt, 0));
        dispatcher.dispatchTouchBegan(0, {580, 900});
        dispatcher.dispatchTouchEnded(0, {580, 900});
        EXPECT_EQ(counts.began, c.reached);
        EXPECT_EQ(counts.ended, c.reached) << "a refused touch's end goes nowhere either";
    }
}

// A finger still down when the scene changes: its claimant on the old scene hears a cancel, and its end
// presses nothing on the new one.
TEST_F(StageTest, ATouchInProgressAtASceneChangeIsCancelledAndEndsOnNoOne) {
    auto* spa = JournalScene::create(&journal, "Spa");
    TouchCounts onSpa;
    countTouches(spa, onSpa);
    scenetest::showScene(spa);
    // Only begun, so touch 0 is still held by Spa's listener when the scene is replaced.
    stage.getEventDispatcher().dispatchTouchBegan(0, {300, 300});
    auto* dress = JournalScene::create(&journal, "Dress");
    TouchCounts onDress;
    countTouches(dress, onDress);
    stage.replaceScene(dress);
    scenetest::runFrames(60);
    // The same id as the touch that began on Spa. The 60 frames in between do not turn its end
    // into something Dress hears.
    stage.getEventDispatcher().dispatchTouchEnded(0, {300, 300});
    EXPECT_EQ(onSpa.began, 1);
    EXPECT_EQ(onSpa.cancelled, 1);
    EXPECT_EQ(onSpa.ended, 0);
    // The counts only ever go up, so a sum of 0 means each of the three is 0.
    EXPECT_EQ(onDress.began + onDress.ended + onDress.cancelled, 0);
}
