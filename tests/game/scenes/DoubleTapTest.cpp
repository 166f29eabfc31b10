// A quick double tap on a button that changes the screen: the second tap comes down about 0.12 s after
// the first one's end has brought the next screen, at the same place. Wherever a button of the next
// screen lies there, the second tap must not press it. Each case is one such place, found from the
// screens' layouts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "engine/base/Trace.h"
#include "scenes/Dress.h"
#include "scenes/ParentScene.h"
#include "scenes/Spa.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/ScreenPoint.h"
#include "ui/DialogLayer.h"

namespace {

using engine::Vec2;
using testsupport::kRight;
using testsupport::kTop;

enum class Start { Home, Spa, Dress, Show };

struct Case {
    const char* name;
    Start start;
    // A question opened first, whose OK is then tapped twice; none when the button itself is.
    std::function<Vec2(const testsupport::ScreenShape&)> opener;
    Vec2 design;  // where the double tap lands, in design units...
    unsigned pins;  // ...kept at its distance from these edges
    std::vector<std::string> scenes;  // what the trace shows from the first tap on
    const char* nothingElse;  // what the second tap would have done, for the message
};

// The question's OK, left of its middle, where home's play and the select screen's first dog lie too.
constexpr Vec2 kOkOverPlayAndFirstDog{260, 360};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DoubleTapTest : public gametest::GameTest, public ::testing::WithParamInterface<Case> {
protected:
    // The design's shape at a quarter of its pixels: the same scene points, little to draw.
    static constexpr int kWidth = 320, kHeight = 480;

    void reach(Start start) {
        ASSERT_TRUE(launch(kWidth, kHeight));
        ControlManager& navigator = *ControlManager::getInstance();
        if (start == Start::Spa) navigator.goSpa();
        if (start == Start::Dress || start == Start::Show) navigator.goDress();
        step();
        if (start == Start::Show) {
            tap(shape.scene({580, 900}, kTop | kRight));  // the dress-up's next hands on the dog
            settleTouches();
        }
        stepSeconds(1.1);  // past the buttons' lock
    }

    void doubleTap(Vec2 point) {
        tap(point);
        stepSeconds(0.1);
        tap(point);
    }

    std::vector<std::string> scenesTraced() const {
        std::vector<std::string> names;
        for (const std::string& line : traced("scene")) {
            const size_t at = line.find("\"name\":\"") + 8;
            names.push_back(line.substr(at, line.find('"', at) - at));
        }
        return names;
    }

    testsupport::ScreenShape shape{kWidth, kHeight};
};

TEST_P(DoubleTapTest, TheSecondTapPressesNothingOnTheNextScreen) {
    const Case& c = GetParam();
    reach(c.start);
    if (c.opener) {
        tap(c.opener(shape));
        stepSeconds(0.2);
    }
    engine::Trace::getInstance().clearLines();
    doubleTap(shape.scene(c.design, c.pins));
    stepSeconds(1.5);  // whatever the second tap started has happened by now
    EXPECT_EQ(scenesTraced(), c.scenes) << "the second tap " << c.nothingElse;

    // Nor did it press a button that stays on the screen: no question asked, no list folded.
    auto* screen = dynamic_cast<ParentScene*>(engine::Stage::getInstance().getRunningScene()->getChildren().front());
    ASSERT_NE(screen, nullptr);
    for (engine::Node* child : screen->getChildren()) {
        EXPECT_EQ(dynamic_cast<DialogLayer*>(child), nullptr) << "a question is open";
    }
    if (screen->getChildByTag(ParentScene::kTagFoldingList)) {
        EXPECT_EQ(screen->getListState(), 1) << "the list folded";
    }
}

Vec2 listHome(const testsupport::ScreenShape& shape) { return shape.scene({60, 720}, kTop | testsupport::kLeft); }
Vec2 spaBack(const testsupport::ScreenShape& shape) { return shape.scene({480, 900}, kTop | kRight); }
Vec2 showHome(const testsupport::ScreenShape& shape) { return shape.scene({140, 80}); }

INSTANTIATE_TEST_SUITE_P(
    EveryPlaceWhereButtonsLineUp, DoubleTapTest,
    ::testing::Values(
        // Play (220 units wide at the middle) overlaps the first dog's picture (280 wide at 160).
        Case{"HomePlayOverTheFirstDog", Start::Home, nullptr, {260, 320}, 0, {"Select"}, "chose the first dog"},
        Case{"SpaNextOverTheDressNext", Start::Spa, nullptr, {580, 900}, kTop | kRight, {"Dress"},
             "skipped the dress-up screen"},
        Case{"ShowBackOverTheDressList", Start::Show, nullptr, {60, 900}, kTop | testsupport::kLeft, {"Dress"},
             "folded the list"},
        Case{"SpaBackOkOverTheFirstDog", Start::Spa, spaBack, kOkOverPlayAndFirstDog, 0, {"Select"},
             "chose the first dog"},
        Case{"DressHomeOkOverPlay", Start::Dress, listHome, kOkOverPlayAndFirstDog, 0, {"Home"},
             "pressed play"},
        Case{"ShowHomeOkOverPlay", Start::Show, showHome, kOkOverPlayAndFirstDog, 0, {"Home"}, "pressed play"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
