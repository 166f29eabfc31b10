// Every question and bar button a screen offers, answered each way, through the real program. (Home's
// exit with OK, home's sound and more-games buttons and the select screen's back are in the game_play
// tests.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"
#include "tests/support/PlayThrough.h"

namespace {

using testsupport::PlayThrough;

// The design's shape at half its size: the buttons' places are the same in scene coordinates, and the
// software rasteriser has a quarter of the pixels to fill on every frame of the way there.
const testsupport::ScreenShape kShape(320, 480);
const PlayThrough kRoad(kShape, 1);

enum class Screen { Home, Select, Spa, Dress, Show };

// The road from launch to `screen`, and how many screens it shows on the way.
std::string reach(Screen screen, size_t& scenes) {
    std::string script = kRoad.launch();
    scenes = 1;
    if (screen == Screen::Home) return script;
    // A new screen takes touches 0.4 s after the tap that opened it.
    script += PlayThrough::tap({320, 320}) + PlayThrough::wait(0.4);
    ++scenes;
    if (screen == Screen::Select) return script;
    script += PlayThrough::tap({160, 320}) + PlayThrough::wait(0.4);
    ++scenes;
    if (screen == Screen::Spa) return script;
    script += kRoad.spaToDress();
    ++scenes;
    if (screen == Screen::Dress) return script;
    ++scenes;
    return script + kRoad.dressToShow();
}

struct Traced {
    const char* event;
    const char* text;
    size_t times;
};

struct Case {
    const char* name;
    Screen screen;
    // What the player does there; "before.png" is taken just before it, "after.png" at its end.
    std::string answer;
    // The scenes the trace shows after the screen was reached, in order.
    std::vector<const char*> scenesAfter;
    std::vector<Traced> traced;
    // True when the answer leaves the screen as it was (a question closed): the two shots match.
    bool screenUnchanged;
};

// CTest lists each case by this, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string then(std::initializer_list<std::string> parts) {
    std::string script;
    for (const std::string& part : parts) script += part;
    return script;
}

const std::string kShort = PlayThrough::wait(0.2);
// The buttons' one-second lock, and a frame more.
const std::string kLock = PlayThrough::wait(1.02);

const Case kCases[] = {
    {"HomeExitCancelled", Screen::Home, then({"key back\n", kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}),
     {}, {}, true},
    {"SelectGoHomeCancelled", Screen::Select,
     then({"key back\n", kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {}, {}, true},
    // The desktop has no more-games page, so no more-games button: its place answers nothing.
    {"SelectNoMoreGames", Screen::Select, then({PlayThrough::tap(kRoad.leftMore()), kShort}), {},
     {{"system", "\"call\":\"showMoreGame\"", 0}, {"effect", "button_game.mp3", 0}}, true},
    {"SpaListFoldsAndUnfolds", Screen::Spa,
     then({PlayThrough::tap(kRoad.leftBack()), kLock, PlayThrough::tap(kRoad.leftBack()), kLock}), {},
     {{"effect", "button_setting_out.mp3", 1}, {"effect", "button_setting_in.mp3", 1}}, true},
    {"SpaListMusicOffAndOn", Screen::Spa,
     then({PlayThrough::tap(kRoad.listMusic()), kShort, PlayThrough::tap(kRoad.listMusic()), kShort}), {},
     {{"setting", "\"key\":\"kIs_Sound\",\"value\":false", 1},
      {"setting", "\"key\":\"kIs_Sound\",\"value\":true", 2},
      {"volume", "\"value\":0", 2},
      {"effect", "button_common2.mp3", 2}},
     true},
    {"SpaNoMoreGames", Screen::Spa, then({PlayThrough::tap(kRoad.leftMore()), kShort}), {},
     {{"system", "\"call\":\"showMoreGame\"", 0}, {"effect", "button_game.mp3", 0}}, true},
    {"SpaGoHomeCancelled", Screen::Spa,
     then({PlayThrough::tap(kRoad.listHome()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "select_filtericon8.mp3", 1}}, true},
    {"SpaGoHomeConfirmed", Screen::Spa,
     then({PlayThrough::tap(kRoad.listHome()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Home"},
     {{"music", "play_bgm.mp3", 3}}, false},
    {"SpaBackCancelled", Screen::Spa,
     then({PlayThrough::tap(kRoad.rightBack()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "button_back.mp3", 1}}, true},
    {"SpaBackConfirmed", Screen::Spa,
     then({PlayThrough::tap(kRoad.rightBack()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Select"}, {},
     false},
    {"SpaBackKeyCancelled", Screen::Spa,
     then({"key back\n", kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {}, {}, true},
    {"SpaBackKeyConfirmed", Screen::Spa, then({"key back\n", kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}),
     {"Select"}, {}, false},
    {"SpaResetCancelled", Screen::Spa,
     then({PlayThrough::tap(kRoad.listReset()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "select_filtericon1.mp3", 1}}, true},
    // A fresh spa: the same screen, the dog dirty again, the question gone.
    {"SpaResetConfirmed", Screen::Spa,
     then({PlayThrough::tap(kRoad.listReset()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Spa"}, {},
     true},
    {"DressGoHomeCancelled", Screen::Dress,
     then({PlayThrough::tap(kRoad.listHome()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {}, {},
     true},
    {"DressGoHomeConfirmed", Screen::Dress,
     then({PlayThrough::tap(kRoad.listHome()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Home"}, {},
     false},
    {"DressResetCancelled", Screen::Dress,
     then({PlayThrough::tap(kRoad.listReset()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "select_filtericon1.mp3", 1}}, true},
    // A fresh dress-up scene: the same screen, undressed, the question gone.
    {"DressResetConfirmed", Screen::Dress,
     then({PlayThrough::tap(kRoad.listReset()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Dress"},
     {}, true},
    {"DressMusicOffAndOn", Screen::Dress,
     then({PlayThrough::tap(kRoad.listMusic()), kShort, PlayThrough::tap(kRoad.listMusic()), kShort}), {},
     {{"setting", "\"key\":\"kIs_Sound\",\"value\":false", 1}}, true},
    {"DressNoMoreGames", Screen::Dress, then({PlayThrough::tap(kRoad.leftMore()), kShort}), {},
     {{"system", "\"call\":\"showMoreGame\"", 0}, {"effect", "button_game.mp3", 0}}, true},
    // Back to a fresh spa throws away the grooming and the outfit: it asks first.
    {"DressBackCancelled", Screen::Dress,
     then({PlayThrough::tap(kRoad.rightBack()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "button_back.mp3", 1}}, true},
    {"DressBackConfirmed", Screen::Dress,
     then({PlayThrough::tap(kRoad.rightBack()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Spa"},
     {{"effect", "button_back.mp3", 1}}, false},
    {"DressBackKeyConfirmed", Screen::Dress, then({"key back\n", kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}),
     {"Spa"}, {}, false},
    {"ShowGoHomeCancelled", Screen::Show,
     then({PlayThrough::tap(kRoad.showHome()), kShort, PlayThrough::tap(kRoad.dialogCancel()), kShort}), {},
     {{"effect", "select_filtericon8.mp3", 1}}, true},
    {"ShowGoHomeConfirmed", Screen::Show,
     then({PlayThrough::tap(kRoad.showHome()), kShort, PlayThrough::tap(kRoad.dialogOk()), kShort}), {"Home"}, {},
     false},
    {"ShowBackKeyToDressing", Screen::Show, then({"key back\n", kShort}), {"Dress"}, {}, false},
};

class BarButtonTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }
    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

TEST_P(BarButtonTest, AnswersAsThePlayerExpects) {
    const Case& c = GetParam();
    size_t reached = 0;
    const std::string road = reach(c.screen, reached);
    ASSERT_EQ(game.play(road + "shot before.png\n" + c.answer + "shot after.png\n", kShape.frameOption()), 0)
        << game.errors();
    EXPECT_EQ(game.errors().find("[error]"), std::string::npos) << game.errors();

    const std::vector<std::string> scenes = game.traced("scene");
    ASSERT_GE(scenes.size(), reached) << game.trace();
    std::vector<std::string> after;
    for (size_t i = reached; i < scenes.size(); ++i) after.push_back(scenes[i]);
    ASSERT_EQ(after.size(), c.scenesAfter.size()) << game.trace();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i].find(std::string("\"name\":\"") + c.scenesAfter[i] + "\""), std::string::npos) << after[i];
    }
    for (const Traced& t : c.traced) {
        EXPECT_EQ(game.traced(t.event, t.text).size(), t.times) << t.event << " " << t.text << "\n" << game.trace();
    }

    engine::RefPtr<engine::Image> before = game.shot("before.png");
    engine::RefPtr<engine::Image> shotAfter = game.shot("after.png");
    ASSERT_TRUE(before && shotAfter);
    // The right edge halfway up shows the background on every screen; a question left open dims it.
    int x = 0, y = 0;
    kShape.pixel({630, 480}, x, y);
    const engine::Color4B was = before->getPixel(x, y), is = shotAfter->getPixel(x, y);
    const int change = std::abs(was.r - is.r) + std::abs(was.g - is.g) + std::abs(was.b - is.b);
    if (c.screenUnchanged) {
        EXPECT_LE(change, 6) << "the question is closed";
    } else {
        EXPECT_GT(change, 6) << "another screen";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, BarButtonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
