// Every screen left alone: each frame, drawn whole, in part (a blink, a wag) or not at all, is exactly
// what drawing it whole would show, through the screen's entrance, its timers and the dog's blinks, so
// nothing a screen changes is missed or drawn short.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "ControlManager.h"
#include "UserManager.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "scenes/ParentScene.h"
#include "tests/game/support/GameTest.h"

namespace {

struct Screen {
    const char* name;
    std::function<void()> open;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class StillScreenTest : public gametest::GameTest, public ::testing::WithParamInterface<Screen> {
protected:
    // A quarter of the design's size: the same screens, a sixteenth of the pixels to read back.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 240;

    static bool samePixels(engine::FrameBuffer& a, engine::FrameBuffer& b) {
        engine::RefPtr<engine::Image> first = engine::Image::create(0, 0);
        engine::RefPtr<engine::Image> second = engine::Image::create(0, 0);
        if (!a.readPixels(first) || !b.readPixels(second)) return false;
        return first->getDataLength() == second->getDataLength() &&
               std::memcmp(first->getData(), second->getData(), first->getDataLength()) == 0;
    }
};

TEST_P(StillScreenTest, EveryFrameShowsWhatDrawingItWholeWould) {
    ASSERT_TRUE(launch(kWidth, kHeight));
    GetParam().open();
    engine::RefPtr<engine::FrameBuffer> redrawn = engine::FrameBuffer::create(kWidth, kHeight);
    ASSERT_TRUE(redrawn);
    engine::Stage& stage = engine::Stage::getInstance();

    // Four seconds: the entrance, then the dog's blink and tail every two seconds.
    constexpr int kFrames = 240;
    int still = 0;
    for (int i = 0; i < kFrames; ++i) {
        step();
        still += !stage.drewLastFrame();
        redrawn->bind();
        ASSERT_TRUE(stage.drawScene());
        redrawn->unbind();
        ASSERT_TRUE(samePixels(*frame, *redrawn)) << "frame " << i << " of " << runningSceneName();
    }
    EXPECT_EQ(runningSceneName(), GetParam().name);
    // Most of a screen at rest is still; the first second holds the entrance.
    EXPECT_GT(still, kFrames / 2) << runningSceneName();
}

const Screen kScreens[] = {
    {"Home", [] {}},
    {"Select", [] { ControlManager::getInstance()->goSelect(); }},
    {"Spa",
     [] {
         UserManager::getInstance()->setModelid(1);
         ControlManager::getInstance()->goSpa();
     }},
    {"Dress",
     [] {
         UserManager::getInstance()->setModelid(2);
         ControlManager::getInstance()->goDress();
     }},
    {"Show1",
     [] {
         // The show takes its dog from the dress-up screen, as in play.
         UserManager::getInstance()->setModelid(1);
         ControlManager::getInstance()->goDress();
         engine::Stage::getInstance().applyPendingScene();
         engine::Scene* dressing = engine::Stage::getInstance().getRunningScene();
         auto* dress = dressing ? dynamic_cast<ParentScene*>(dressing->getChildren().front()) : nullptr;
         ASSERT_TRUE(dress);
         dress->nextAction();
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryScreen, StillScreenTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
