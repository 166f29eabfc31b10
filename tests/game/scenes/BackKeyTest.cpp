// The device back key with a question or the item picker up answers it as its cancel or close does, as a
// phone's back key closes a dialog: it never reaches the screen below, which would ask again (a second
// panel over the first, the screen nearly black) or leave with the question still open.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ControlManager.h"
#include "UserManager.h"
#include "engine/base/Trace.h"
#include "engine/scene/Sprite.h"
#include "scenes/Dress.h"
#include "scenes/ParentScene.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/PlayThrough.h"
#include "ui/DialogLayer.h"
#include "ui/IconLayer.h"
#include "ui/ParentLayer.h"

namespace {

enum class Start { Home, Select, Spa, Dress, Show };

struct Case {
    const char* name;
    Start start;
    // How the player opens it: the back key itself, or a tap where this says.
    std::function<engine::Vec2(const testsupport::PlayThrough&)> tapToOpen;
    bool isQuestion;  // else the picker
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BackKeyTest : public gametest::GameTest, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kWidth = 320, kHeight = 480;

    void reach(Start start) {
        ASSERT_TRUE(launch(kWidth, kHeight));
        ControlManager& navigator = *ControlManager::getInstance();
        if (start == Start::Select) navigator.goSelect();
        if (start == Start::Spa) navigator.goSpa();
        if (start == Start::Dress) navigator.goDress();
        if (start == Start::Show) {
            UserManager::getInstance()->setModel(engine::Sprite::create("common/model_1.png"));
            navigator.goShow();
        }
        step();
        stepSeconds(1.1);
    }

    ParentScene* current() const {
        return dynamic_cast<ParentScene*>(engine::Stage::getInstance().getRunningScene()->getChildren().front());
    }
    // The questions and pickers over the running screen.
    int layersOver() const {
        const auto& children = current()->getChildren();
        return static_cast<int>(std::count_if(children.begin(), children.end(), [](engine::Node* child) {
            return dynamic_cast<DialogLayer*>(child) || dynamic_cast<IconLayer*>(child);
        }));
    }

    testsupport::PlayThrough road{testsupport::ScreenShape(kWidth, kHeight), 1};
};

TEST_P(BackKeyTest, TheBackKeyAnswersWhatIsOpenAndNothingElse) {
    const Case& c = GetParam();
    reach(c.start);
    ParentScene* screen = current();
    c.tapToOpen ? tap(c.tapToOpen(road)) : pressBack();
    ASSERT_EQ(layersOver(), 1);
    ASSERT_EQ(c.isQuestion, screen->openQuestion() != nullptr);
    engine::Trace::getInstance().clearLines();

    pressBack();
    EXPECT_EQ(layersOver(), 0) << "the back key closed it";
    EXPECT_EQ(current(), screen) << "and did not leave the screen";
    stepSeconds(1.0);
    EXPECT_TRUE(traced("scene").empty());
    EXPECT_EQ(layersOver(), 0);
    EXPECT_FALSE(engine::Stage::getInstance().hasEnded());
}

INSTANTIATE_TEST_SUITE_P(
    EveryQuestionAndThePicker, BackKeyTest,
    ::testing::Values(Case{"HomeExit", Start::Home, nullptr, true}, Case{"SelectGoHome", Start::Select, nullptr, true},
                      Case{"SpaChooseAnother", Start::Spa, nullptr, true},
                      Case{"SpaReset", Start::Spa, [](const auto& road) { return road.listReset(); }, true},
                      Case{"DressReset", Start::Dress, [](const auto& road) { return road.listReset(); }, true},
                      Case{"DressGoHome", Start::Dress, [](const auto& road) { return road.listHome(); }, true},
                      Case{"ShowGoHome", Start::Show, [](const auto& road) { return road.showHome(); }, true},
                      Case{"DressPicker", Start::Dress, [](const auto& road) { return road.dressCategory(1); },
                           false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A child holding the key down, or pressing it over and over: at most one question at any moment, and
// every second press puts the screen back as it was.
TEST_F(BackKeyTest, TwoHundredPressesNeverStackQuestions) {
    for (Start start : {Start::Home, Start::Select, Start::Spa}) {
        reach(start);
        ParentScene* screen = current();
        int most = 0;
        for (int press = 1; press <= 200; ++press) {
            pressBack();
            most = std::max(most, layersOver());
            ASSERT_EQ(layersOver(), press % 2) << "press " << press;
        }
        EXPECT_EQ(most, 1);
        EXPECT_EQ(current(), screen);
        TearDown();
        SetUp();
    }
}

}  // namespace
