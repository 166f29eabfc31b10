// How long a still stage may go without frames, and that frames left out lose nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::Node;
using engine::Stage;
using namespace scenetest;

namespace {

// What secondsUntilWork gives when nothing at all is due.
constexpr double kNever = std::numeric_limits<double>::infinity();

// A node whose every-frame update has work only while told so.
class Settling : public Node {
public:
    static Settling* create() {
        auto* node = new Settling();
        node->init();
        // The update stays scheduled for the node's whole life on the stage; only the answer of
        // hasFrameWork decides whether it keeps frames coming.
        node->scheduleUpdate();
        node->autorelease();
        return node;
    }
    bool hasFrameWork() const override { return moving; }
    void update(float) override {}
    bool moving = true;
};

class RestTest : public StageGlTest {
protected:
    void SetUp() override {
        StageGlTest::SetUp();
        freshScene();
    }
    // A new scene in the old one's place, its first picture drawn.
    void freshScene() {
        scene = engine::Scene::create();
        showScene(scene);
        // showScene has already run the frame on which the scene takes over. This further one
        // leaves no undrawn change behind that would count as work in a test.
        runFrames(1);
    }
    engine::Sprite* spriteWithFrames(int count, std::vector<engine::SpriteFrame*>& frames) {
        for (int i = 0; i < count; ++i) {
            // The red value grows by 60 a frame, so the frames differ in colour. It fits a byte up
            // to i = 4, that is, for a count of at most 5.
            const engine::Color4B color{static_cast<uint8_t>(60 * i), 0, 0, 255};
            frames.push_back(engine::SpriteFrame::create(makeSolidTexture(4, 4, color), engine::Rect(0, 0, 4, 4)));
        }
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frames[0]);
        scene->addChild(sprite);
        return sprite;
    }
    Stage& stage = Stage::getInstance();
    engine::Scene* scene = nullptr;
};

TEST_F(RestTest, AStillStageWaitsForWhatIsDueAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(engine::Scene*)> setUp;
        double expected;  // seconds, after the frame that follows setUp
    };
    const Case cases[] = {
        {"nothing", [](engine::Scene*) {}, kNever},
        {"a timer every 2 s", [](engine::Scene* scene) { scene->scheduleCallback("t", [](float) {}, 2.0f); }, 2},
        {"a wait, then a call", [](engine::Scene* scene) {
             // The frame run after setUp already uses 1/60 s of the delay, which leaves about
             // 0.483 s. The timer in the case above still has its full 2 s after that same frame.
             scene->runAction(engine::Sequence::create(engine::Delay::create(0.5f), engine::CallFunc::create([] {})));
         }, 0.5 - kFrame},
        {"a move, which changes every frame",
         [](engine::Scene* scene) { scene->runAction(engine::MoveTo::create(1, engine::Vec2(10, 0))); }, 0},
        {"an update with work", [](engine::Scene* scene) { scene->addChild(Settling::create()); }, 0},
        {"an update with none", [](engine::Scene* scene) {
             Settling* node = Settling::create();
             // The update is still scheduled here, so the endless rest rests on hasFrameWork
             // alone.
             node->moving = false;
             scene->addChild(node);
         }, kNever},
        {"a paused target's timer", [](engine::Scene* scene) {
             // Left running, this timer would be due within 0.1 s, so an endless rest shows that
             // paused targets are passed over.
             scene->scheduleCallback("t", [](float) {}, 0.1f);
             Stage::getInstance().getScheduler().pauseTarget(scene);
         }, kNever},
        // Last: the finger's end makes the next scene wait for the touch to settle.
        {"a finger down", [](engine::Scene* scene) {
             auto* listener = engine::TouchListener::create();
             // Returning true claims the touch, which then stays down until the cancel after the
             // loop.
             listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
             Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
             Stage::getInstance().getEventDispatcher().dispatchTouchBegan(1, engine::Vec2(5, 5));
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replacing the scene drops the timers and actions of the case before, which could
        // otherwise shorten this one's rest.
        freshScene();
        c.setUp(scene);
        runFrames(1);
        const double left = stage.secondsUntilWork();
        // The difference of two infinities is not a number, so an endless rest is tested with
        // isinf and not by nearness.
        if (std::isinf(c.expected)) {
            EXPECT_TRUE(std::isinf(left)) << left;
        } else {
            EXPECT_NEAR(left, c.expected, 1e-3);
        }
    }
    // The stage is shared by the tests, so the finger put down in the last case is taken off
    // again, under the same id, 1.
    stage.getEventDispatcher().dispatchTouchCancelled(1, engine::Vec2(5, 5));
}

TEST_F(RestTest, AChangeToDrawOrASceneToComeIsWorkForTheNextFrame) {
    std::vector<engine::SpriteFrame*> frames;
    engine::Sprite* sprite = spriteWithFrames(1, frames);
    // Draws the newly added sprite first. With the rest then endless, the 0 that follows can only
    // come from hiding it.
    runFrames(1);
    ASSERT_TRUE(std::isinf(stage.secondsUntilWork()));
    sprite->setVisible(false);
    EXPECT_EQ(stage.secondsUntilWork(), 0);
    // Draws the sprite's disappearance, so that the waiting scene is the one reason left for the
    // next 0.
    runFrames(1);
    stage.replaceScene(engine::Scene::create());
    EXPECT_EQ(stage.secondsUntilWork(), 0);
}

TEST_F(RestTest, AnAnimationWaitsForEachFramesTurn) {
    std::vector<engine::SpriteFrame*> frames;
    engine::Sprite* sprite = spriteWithFrames(4, frames);
    sprite->runAction(engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.25f, true)));
    runFrames(1);  // frame 0 shows
    // The frame that put picture 0 on show also used 1/60 s of its 0.25 s, leaving about 0.233 s.
    EXPECT_NEAR(stage.secondsUntilWork(), 0.25 - kFrame, 1e-3);
    // One long step of exactly the remaining time must land on picture 1, with that picture's full
    // 0.25 s still ahead.
    stage.mainLoop(stage.secondsUntilWork());
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    EXPECT_NEAR(stage.secondsUntilWork(), 0.25, 1e-3);
}

// The same screen life played at 60 frames a second and with rests: the same calls, each in the frame
// that reaches its time, and far fewer frames.
TEST_F(RestTest, FramesLeftOutDuringARestChangeNothingThatHappens) {
    // Plays the same five seconds on a fresh scene and returns the calls made. With `resting`
    // false each step is one frame; with it true, a step may be as long as the stage allows.
    auto play = [this](bool resting, int& framesRun) {
        freshScene();
        const double start = stage.getTotalTime();
        std::vector<std::string> calls;
        auto note = [this, &calls, start](const std::string& what) {
            // Times are noted as whole frame numbers, so tiny differences between one long step
            // and many short ones do not make the two lists differ.
            calls.push_back(what + " at frame " + std::to_string(std::lround((stage.getTotalTime() - start) * 60)));
        };
        std::vector<engine::SpriteFrame*> frames;
        engine::Sprite* sprite = spriteWithFrames(3, frames);
        // Falls due at 1.5, 3.0 and 4.5 s. With one "wake" and one "wagged" that makes the five
        // calls expected below.
        scene->scheduleCallback("blink", [&note](float) { note("blink"); }, 1.5f);
        sprite->runAction(engine::Sequence::create(
            engine::Delay::create(0.8f), engine::CallFunc::create([&note] { note("wake"); }),
            engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.3f, false)),
            engine::CallFunc::create([&note] { note("wagged"); })));
        framesRun = 0;
        while (stage.getTotalTime() - start < 5) {
            // The cap keeps a rest from running past the five seconds: after the blink at 4.5 s
            // the next is due at 6.0, but only 0.5 s may pass. The step below rounds up to whole
            // frames, so a rest of 47.4 frames becomes 48, while the 1e-6 stops a rounding error
            // just above 47 from costing an extra frame. Work due at once still takes one frame.
            const double rest = resting ? std::min(stage.secondsUntilWork(), start + 5 - stage.getTotalTime()) : 0;
            // A rest ends on the frame boundary the frames would have reached, as the page's frames do.
            stage.mainLoop(rest > kFrame ? std::ceil(rest / kFrame - 1e-6) * kFrame : kFrame);
            ++framesRun;
        }
        freshScene();  // the old scene's timers and actions go, before `calls` does
        return calls;
    };
    int everyFrame = 0, withRests = 0;
    const std::vector<std::string> expected = play(false, everyFrame);
    EXPECT_EQ(play(true, withRests), expected);
    EXPECT_EQ(expected.size(), 5u) << ::testing::PrintToString(expected);
    // Five seconds at 60 frames a second are about 300 frames, so the run with rests has to manage
    // with fewer than about 60.
    EXPECT_LT(withRests * 5, everyFrame);
}

}  // namespace
