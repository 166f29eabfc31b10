// Every tap on something that answers is heard: the sound each such tap starts, through the game's
// own screens and touches. (That the sounds reach the player is the recorded play-through's check.)

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "engine/base/Trace.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/ScreenPoint.h"

namespace {

using engine::Vec2;
using testsupport::PlayThrough;
using testsupport::ScreenShape;

const PlayThrough kRoad(ScreenShape(640, 960), 1);
// A point on the home screen's dog, above the play button.
const Vec2 kHomeDog(280, 600);

class TapSoundTest : public gametest::GameTest {
public:
    // For the cases' arrangements.
    void tapAt(Vec2 point) { tap(point); }
    void wait(double seconds) { stepSeconds(seconds); }

protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(launch());
    }
    // The effects started from now on.
    void listen() { engine::Trace::getInstance().clearLines(); }
    std::vector<std::string> effects() const { return traced("effect"); }
};

struct TapCase {
    const char* name;
    std::function<void(TapSoundTest&)> arrange;  // the screen and what is open on it
    Vec2 point;
    const char* sound;
};

void PrintTo(const TapCase& tapCase, std::ostream* os) { *os << tapCase.name; }

void toSpa(TapSoundTest&) { ControlManager::getInstance()->goSpa(); }
void toDress(TapSoundTest&) { ControlManager::getInstance()->goDress(); }
void openResetQuestion(TapSoundTest& test) {
    toSpa(test);
    test.wait(0.1);
    test.tapAt(kRoad.listReset());
}

class EveryTapTest : public TapSoundTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(EveryTapTest, TheTapStartsItsSound) {
    const TapCase& tapCase = GetParam();
    tapCase.arrange(*this);
    stepSeconds(1.1);  // past the lock of any button pressed to get here
    listen();
    tap(tapCase.point);
    const std::vector<std::string> played = effects();
    ASSERT_FALSE(played.empty()) << "the tap is silent";
    EXPECT_NE(played.front().find(std::string("\"file\":\"") + tapCase.sound + "\""), std::string::npos)
        << played.front();
}

INSTANTIATE_TEST_SUITE_P(
    Taps, EveryTapTest,
    ::testing::Values(
        TapCase{"HomeDog", [](TapSoundTest&) {}, kHomeDog, "animal_dog4_tavo.mp3"},
        TapCase{"SpaDog", toSpa, kRoad.dogPoint({197, 500}), "animal_dog4_tavo.mp3"},
        TapCase{"DressCategory", toDress, kRoad.dressCategory(1), "button_common.mp3"},
        TapCase{"PickerClose",
                [](TapSoundTest& test) {
                    toDress(test);
                    test.wait(0.1);
                    test.tapAt(kRoad.dressCategory(2));
                },
                kRoad.pickerClose(), "button_common.mp3"},
        TapCase{"DialogCancel", openResetQuestion, kRoad.dialogCancel(), "button_common.mp3"},
        TapCase{"DialogOk", openResetQuestion, kRoad.dialogOk(), "button_common.mp3"}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// The device's back key (Escape on a desktop) is each screen's back button, and sounds as it does, before
// whatever it opens or wherever it leads.
TEST_F(TapSoundTest, TheBackKeySoundsAsTheBackButton) {
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"home", [] {}},
        {"select", [] { ControlManager::getInstance()->goSelect(); }},
        {"spa", [] { ControlManager::getInstance()->goSpa(); }},
        {"dress-up", [] { ControlManager::getInstance()->goDress(); }},
    };
    for (const auto& [name, reach] : screens) {
        SCOPED_TRACE(name);
        reach();
        stepSeconds(1.1);
        listen();
        pressBack();
        const std::vector<std::string> played = effects();
        ASSERT_FALSE(played.empty()) << "the back key is silent";
        EXPECT_NE(played.front().find("\"file\":\"button_back.mp3\""), std::string::npos) << played.front();
        pressBack();  // answers the question it opened
        stepSeconds(0.5);
    }
}

// A child drums on the dog: one bark for the taps that come within a bark's length, then one again; a
// tap in the screen's first moment (the second of the double tap that opened it) gets none.
TEST_F(TapSoundTest, DrummingOnTheDogBarksOncePerBark) {
    listen();
    tap(kHomeDog);
    EXPECT_TRUE(traced("effect", "animal_dog4_tavo.mp3").empty()) << "the home screen has only just come";
    stepSeconds(0.4);
    for (int i = 0; i < 3; ++i) tap(kHomeDog);  // two frames each
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u);
    stepSeconds(0.4);
    tap(kHomeDog);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 2u);
    EXPECT_EQ(runningSceneName(), "Home") << "the dog only answers";
}

}  // namespace
