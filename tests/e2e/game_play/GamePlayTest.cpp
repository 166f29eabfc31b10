// The game as a child plays it: `pawvella --headless --script`, then the trace, the screenshots and the
// exit status it leaves behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::readWholeFile;
using testsupport::shellQuoted;
using testsupport::timeOf;

int difference(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int brightness(engine::Color4B c) { return c.r + c.g + c.b; }

class GamePlayTest : public ::testing::Test {
protected:
    // Reading the screenshots back needs no context, but Image lives in the render layer's library.
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }
    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

// What a script or a person reading the terminal gets: the text asked for, and no log line before it.
TEST(GameProgramTest, HelpAndVersionPrintOnlyTheirText) {
    testsupport::TempDir dir;
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const std::string out = dir.file("out.txt");
        const int status = std::system(
            (std::string("'" PAWVELLA_PROGRAM "' ") + option + " >'" + out + "' 2>&1 </dev/null").c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream in(out);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first.rfind(std::string(option) == "--help" ? "usage: pawvella" : "pawvella ", 0), 0u) << first;
    }
}

TEST_F(GamePlayTest, AFreshLaunchWritesTheDefaultsAndPlaysTheHomeMusic) {
    ASSERT_EQ(game.play("wait 0.5\nshot home.png\n"), 0) << game.errors();
    EXPECT_EQ(game.traced("setting", "\"key\":\"kIs_Loaded\",\"value\":true").size(), 1u) << game.trace();
    EXPECT_EQ(game.traced("setting", "\"key\":\"kIs_Sound\",\"value\":true").size(), 1u);
    EXPECT_EQ(game.traced("flush").size(), 1u);
    EXPECT_EQ(game.traced("volume", "\"value\":1").size(), 2u);
    EXPECT_EQ(game.traced("music", "\"file\":\"play_bgm.mp3\",\"loop\":true").size(), 1u);
    EXPECT_EQ(game.traced("scene", "\"name\":\"Home\"").size(), 1u);
    EXPECT_NE(game.errors().find("main: "), std::string::npos) << "the entry point's log line";
    engine::RefPtr<engine::Image> home = game.shot("home.png");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->getWidth(), 640);
    EXPECT_EQ(home->getHeight(), 960);
}

TEST_F(GamePlayTest, ARelaunchAfterSoundOffStaysSilentAndWritesNothing) {
    ASSERT_EQ(game.play("wait 0.2\ntap 187 80\nwait 0.2\n"), 0) << game.errors();
    EXPECT_EQ(game.traced("setting", "\"key\":\"kIs_Sound\",\"value\":false").size(), 1u) << game.trace();

    ASSERT_EQ(game.play("wait 0.2\nshot relaunch.png\n"), 0) << game.errors();
    EXPECT_TRUE(game.traced("setting").empty()) << game.trace();
    EXPECT_TRUE(game.traced("flush").empty());
    EXPECT_EQ(game.traced("volume", "\"value\":0").size(), 2u);
    EXPECT_EQ(game.traced("music", "play_bgm.mp3").size(), 1u) << "the music still plays, at volume 0";
}

TEST_F(GamePlayTest, SoundOffAndOnChangesThePictureTheSettingAndTheVolumes) {
    ASSERT_EQ(game.play("wait 0.2\nshot on.png\ntap 187 80\nwait 0.1\nshot off.png\ntap 187 80\nwait 0.1\n"
                        "shot on-again.png\n"),
              0)
        << game.errors();
    const std::vector<std::string> settings = game.traced("setting", "kIs_Sound");
    ASSERT_EQ(settings.size(), 3u) << game.trace();
    EXPECT_NE(settings[1].find("false"), std::string::npos);
    EXPECT_NE(settings[2].find("true"), std::string::npos);
    EXPECT_EQ(game.traced("flush").size(), 3u);
    EXPECT_EQ(game.traced("volume", "\"value\":0").size(), 2u);
    EXPECT_EQ(game.traced("volume", "\"value\":1").size(), 4u);
    EXPECT_EQ(game.traced("effect", "button_common2.mp3").size(), 2u);

    engine::RefPtr<engine::Image> on = game.shot("on.png");
    engine::RefPtr<engine::Image> off = game.shot("off.png");
    engine::RefPtr<engine::Image> onAgain = game.shot("on-again.png");
    ASSERT_TRUE(on && off && onAgain);
    // The button's centre, in pixels from the top of a 640 x 960 frame: at the left under play.
    const int x = 187, y = 960 - 80;
    EXPECT_GT(difference(on->getPixel(x + 20, y), off->getPixel(x + 20, y)) +
                  difference(on->getPixel(x - 20, y - 20), off->getPixel(x - 20, y - 20)),
              60)
        << "the off picture is shown";
    EXPECT_LE(difference(on->getPixel(x + 20, y), onAgain->getPixel(x + 20, y)), 6);
}

TEST_F(GamePlayTest, PlayTwiceQuicklyGivesOneSelectScreen) {
    ASSERT_EQ(game.play("wait 0.2\ndown 320 320\nup 320 320\ndown 320 320\nup 320 320\nwait 0.5\n"
                        "shot select.png\n"),
              0)
        << game.errors();
    EXPECT_EQ(game.traced("scene", "\"name\":\"Select\"").size(), 1u) << game.trace();
    EXPECT_EQ(game.traced("effect", "\"file\":\"sound/button_play.mp3\"").size(), 1u);
}

// The desktop has no more-games page, so the home screen shows no more-games button: its place holds
// the album, and nothing leads out of the game.
TEST_F(GamePlayTest, TheDesktopShowsNoMoreGamesButton) {
    ASSERT_EQ(game.play("wait 0.5\ntap 453 80\nwait 0.2\n"), 0) << game.errors();
    EXPECT_TRUE(game.traced("system", "\"call\":\"showMoreGame\"").empty()) << game.trace();
    EXPECT_TRUE(game.traced("effect", "button_game.mp3").empty());
    const std::vector<std::string> scenes = game.traced("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[1].find("\"Album\""), std::string::npos);
}

// As a phone's back key closes a dialog: the first press asks, the second answers no, the third asks
// again; never a question over a question.
TEST_F(GamePlayTest, TheBackKeyAsksToExitTheNextPressAnswersNoAndOkEndsTheGame) {
    // OK of the exit dialog sits at (320, 360): the panel's centre (320, 480) less 200, plus 80.
    ASSERT_EQ(game.play("wait 0.2\nshot none.png\nkey back\nwait 0.1\nshot one.png\nkey back\nwait 0.1\n"
                        "shot answered.png\nkey back\nwait 0.1\nshot again.png\ntap 320 360\nwait 5\n"),
              0)
        << game.errors();
    const std::vector<std::string> ends = game.traced("end");
    ASSERT_EQ(ends.size(), 1u) << game.trace();
    EXPECT_LT(timeOf(ends[0]), 2.0) << "OK ended the game; the script did not simply run out";

    engine::RefPtr<engine::Image> none = game.shot("none.png");
    engine::RefPtr<engine::Image> one = game.shot("one.png");
    engine::RefPtr<engine::Image> answered = game.shot("answered.png");
    engine::RefPtr<engine::Image> again = game.shot("again.png");
    ASSERT_TRUE(none && one && answered && again);
    // A corner of the screen, outside the panel: dimmed once while the question is up, not at all after.
    const int x = 10, y = 10;
    EXPECT_LT(brightness(one->getPixel(x, y)), brightness(none->getPixel(x, y)) / 2);
    EXPECT_NEAR(brightness(answered->getPixel(x, y)), brightness(none->getPixel(x, y)), 3) << "the question is gone";
    EXPECT_NEAR(brightness(again->getPixel(x, y)), brightness(one->getPixel(x, y)), 3) << "one question, not two";
}

TEST_F(GamePlayTest, WithNoQuitOkOnTheExitQuestionClosesItAndPlayGoesOn) {
    ASSERT_EQ(game.play("wait 0.2\nkey back\nwait 0.1\ntap 320 360\nwait 0.5\ntap 320 320\nwait 0.5\n", "640x960",
                        "--noquit"),
              0)
        << game.errors();
    EXPECT_EQ(game.traced("scene", "\"name\":\"Select\"").size(), 1u) << game.trace();
    const std::vector<std::string> ends = game.traced("end");
    ASSERT_EQ(ends.size(), 1u) << game.trace();
    EXPECT_GT(timeOf(ends[0]), 1.2) << "only the script's end ended the game";
}

TEST_F(GamePlayTest, OnSelectTheBarsBackGoesHomeAtOnceAndTheBackKeyAsksFirst) {
    // Play, then the bar's back (60, 900); play again once home takes touches, then the back key and OK
    // (320, 360).
    ASSERT_EQ(game.play("wait 0.2\ntap 320 320\nwait 1.2\ntap 60 900\nwait 0.4\ntap 320 320\nwait 1.2\n"
                        "key back\nwait 0.5\nshot asking.png\ntap 320 360\nwait 0.5\n"),
              0)
        << game.errors();
    const std::vector<std::string> scenes = game.traced("scene");
    ASSERT_EQ(scenes.size(), 5u) << game.trace();
    EXPECT_NE(scenes[1].find("Select"), std::string::npos);
    EXPECT_NE(scenes[2].find("Home"), std::string::npos);
    const std::vector<std::string> backSounds = game.traced("effect", "button_back.mp3");
    ASSERT_EQ(backSounds.size(), 2u) << "the bar's back and the back key click alike";
    EXPECT_LE(timeOf(scenes[2]) - timeOf(backSounds[0]), 1.0 / 60 + 1e-9) << "home follows in the next frame";
    EXPECT_NE(scenes[3].find("Select"), std::string::npos);
    EXPECT_NE(scenes[4].find("Home"), std::string::npos);
    EXPECT_GT(timeOf(scenes[4]) - timeOf(scenes[3]), 1.2) << "the back key waited for OK";
}

TEST_F(GamePlayTest, EachDogBarksWhenPicked) {
    for (const char* dog : {"160 320", "480 640"}) {
        ASSERT_EQ(game.play(std::string("wait 0.2\ntap 320 320\nwait 1.2\ntap ") + dog + "\nwait 0.3\ntap " + dog +
                            "\nwait 0.3\n"),
                  0)
            << game.errors();
        EXPECT_EQ(game.traced("effect", "\"file\":\"animal_dog4_tavo.mp3\",\"loop\":false").size(), 1u)
            << dog << "\n" << game.trace();
    }
}

// The well-stained pixels of dog `model` on a 640 x 960 shot that do not show what they should: the
// stain over the coat while `dirty`, else the coat of `coatPicture` alone. The dog's lower-left corner
// sits at (74, 195) on that frame. Also gives how many pixels were checked.
std::pair<int, int> stainedPixelsAmiss(engine::Image* shot, int model, bool dirty, const std::string& coatPicture) {
    const std::string id = std::to_string(model);
    engine::RefPtr<engine::Image> dirt =
        engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/spa/dirty_" + id + ".png");
    engine::RefPtr<engine::Image> coat = engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/" + coatPicture);
    if (!shot || !dirt || !coat) return {-1, 0};
    int checked = 0, wrong = 0;
    for (int y = 250; y < 700; y += 7) {
        for (int x = 40; x < 354; x += 7) {
            const engine::Color4B stain = dirt->getPixel(x, y), under = coat->getPixel(x, y);
            if (stain.a < 200 || under.a != 255) continue;
            const float a = dirty ? stain.a / 255.0f : 0.0f;
            const engine::Color4B want{static_cast<uint8_t>(stain.r * a + under.r * (1 - a) + 0.5f),
                                       static_cast<uint8_t>(stain.g * a + under.g * (1 - a) + 0.5f),
                                       static_cast<uint8_t>(stain.b * a + under.b * (1 - a) + 0.5f), 255};
            ++checked;
            wrong += difference(shot->getPixel(74 + x, 960 - 195 - 712 + y), want) > 9;
        }
    }
    return {wrong, checked};
}

const char* dogOnSelect(int model) { return model == 1 ? "160 320" : "480 640"; }

// Launch, play, a dog: the spa, with that dog standing under its dirt.
TEST_F(GamePlayTest, EachDogArrivesDirtyAtTheSpa) {
    for (int model : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "dog " << model);
        ASSERT_EQ(game.play(std::string("wait 0.2\ntap 320 320\nwait 1.2\ntap ") + dogOnSelect(model) +
                            "\nwait 0.5\nshot spa.png\n"),
                  0)
            << game.errors();
        EXPECT_EQ(game.traced("scene", "\"name\":\"Spa\"").size(), 1u) << game.trace();
        EXPECT_EQ(game.traced("music", "\"file\":\"spa_bgm.mp3\",\"loop\":true").size(), 1u);
        engine::RefPtr<engine::Image> shot = game.shot("spa.png");
        const auto [wrong, checked] =
            stainedPixelsAmiss(shot, model, true, "common/model_" + std::to_string(model) + ".png");
        EXPECT_GT(checked, 20);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
}

TEST_F(GamePlayTest, ScreensOnATallPhone) {
    ASSERT_EQ(game.play("wait 0.3\nshot home-tall.png\ntap 320 408\nwait 1.2\nshot select-tall.png\n", "720x1280"), 0)
        << game.errors();
    EXPECT_EQ(game.traced("scene", "\"name\":\"Select\"").size(), 1u) << "play sits 88.89 units higher";
    engine::RefPtr<engine::Image> home = game.shot("home-tall.png");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->getWidth(), 720);
    EXPECT_EQ(home->getHeight(), 1280);
}

TEST_F(GamePlayTest, EachVisitToSelectLeavesTheLiveCountsAsTheyWereAtHome) {
    // The first round loads what stays cached for good (the font, the standard program); later rounds
    // must come back to exactly the same figures.
    std::string script = "wait 0.2\n";
    for (int round = 0; round < 3; ++round) script += "tap 320 320\nwait 1.2\ntap 60 900\nwait 1.2\ncounts\n";
    ASSERT_EQ(game.play(script), 0) << game.errors();
    const std::vector<std::string> counts = game.traced("counts");
    ASSERT_EQ(counts.size(), 3u) << game.trace();
    EXPECT_NE(counts[1].find("\"nodes\":"), std::string::npos);
    const auto withoutTime = [](const std::string& line) { return line.substr(line.find("\"ev\"")); };
    EXPECT_EQ(withoutTime(counts[1]), withoutTime(counts[2]));
    EXPECT_EQ(game.traced("scene", "\"name\":\"Home\"").size(), 4u);
}

TEST_F(GamePlayTest, WithoutACatalogueTheGameStopsWithAnError) {
    testsupport::TempDir emptyAssets;
    const std::string command = shellQuoted(PAWVELLA_PROGRAM) + " --headless --assets " + shellQuoted(emptyAssets.path()) +
                                " --data-dir " + shellQuoted(emptyAssets.file("data")) + " --trace " +
                                shellQuoted(emptyAssets.file("trace.jsonl")) + " >/dev/null 2>" +
                                shellQuoted(emptyAssets.file("err.txt"));
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    const std::string errors = readWholeFile(emptyAssets.file("err.txt"));
    EXPECT_NE(errors.find("lCreateRes"), std::string::npos) << errors;
    // The alert reaches the player through one route, which logs it once.
    const std::string alert = "alert: Pawvella cannot start";
    const size_t first = errors.find(alert);
    EXPECT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(alert, first + 1), std::string::npos) << "the alert is logged twice:\n" << errors;
    const std::string trace = readWholeFile(emptyAssets.file("trace.jsonl"));
    EXPECT_NE(trace.find("popAlertDialog"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"ev\":\"scene\""), std::string::npos) << trace;
}

// A child whose disk is full, or whose home folder is read-only, still plays: nothing in the data folder
// is needed to play. The program runs in a mount namespace of its own, where the folder is a full
// file system of 64 KiB or mounted read-only (as root, which permission bits alone would not stop).
TEST_F(GamePlayTest, AFullOrReadOnlyDataFolderStillPlaysFromThePackagedCatalogue) {
    if (::geteuid() != 0 || std::system("unshare --mount true 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs root to mount a full or read-only data folder";
    }
    struct Case {
        const char* what;
        const char* mount;  // shell commands on "$HOME_FOLDER" before the program starts
        const char* dataFolder;  // in it
        const char* reason;
    };
    const char* const readOnly = "mount --bind \"$HOME_FOLDER\" \"$HOME_FOLDER\" && mount -o remount,bind,ro \"$HOME_FOLDER\"";
    const Case cases[] = {
        {"full", "mount -t tmpfs -o size=64k none \"$HOME_FOLDER\" && { cat /dev/zero >\"$HOME_FOLDER/filler\" 2>/dev/null; true; }",
         "", "No space left on device"},
        {"read-only", readOnly, "", "Read-only file system"},
        {"in a read-only home, not made yet", readOnly, ".local/share/pawvella", "Read-only file system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::GameInstallation fresh{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
        const std::string home = fresh.file("home");
        std::filesystem::create_directories(home);
        const std::string data = *c.dataFolder ? home + "/" + c.dataFolder : home;
        const std::string inItsOwnMounts = "HOME_FOLDER=" + shellQuoted(home) +
                                           " unshare --mount --propagation private sh -c " +
                                           shellQuoted(std::string(c.mount) + " && exec \"$@\"") + " sh ";
        // Sound off, then play, the first dog, the spa's next: the dress-up screen's shelves come from
        // the catalogue.
        ASSERT_EQ(fresh.playIn(inItsOwnMounts,
                               "wait 0.2\ntap 187 80\nwait 1.0\ntap 320 320\nwait 0.5\ntap 160 320\nwait 0.5\n"
                               "tap 580 900\nwait 0.6\nshot dress.png\n",
                               "640x960", "--data-dir " + shellQuoted(data)),
                  0)
            << fresh.errors();
        EXPECT_EQ(fresh.traced("scene", "\"name\":\"Dress\"").size(), 1u) << fresh.trace();
        const std::string errors = fresh.errors();
        // One warning says what is wrong and what the game does about it; nothing fails after it.
        std::vector<std::string> warnings;
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_NE(line.rfind("[error]", 0), 0u) << line;
            if (line.rfind("[warning]", 0) == 0 && line.find(data) != std::string::npos) warnings.push_back(line);
        }
        ASSERT_EQ(warnings.size(), 1u) << errors;
        EXPECT_NE(warnings[0].find("the data folder " + data + "/ cannot be written ("), std::string::npos) << errors;
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << errors;
        // The sound switch holds for the run, though it cannot be stored.
        EXPECT_EQ(fresh.traced("volume", "\"value\":0").size(), 2u) << fresh.trace();
        EXPECT_TRUE(fresh.traced("music", "dress").size() + fresh.traced("music", "play_bgm").size() > 0);
        engine::RefPtr<engine::Image> dress = fresh.shot("dress.png");
        ASSERT_TRUE(dress);
    }
}

}  // namespace
