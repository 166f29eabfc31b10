// The end of a play-through as a child plays it: a dressed dog shown off, a photo taken and found in the
// album, then back to the dress-up screen; the real program run with a script.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"
#include "tests/support/ScreenPoint.h"

namespace {

using engine::Vec2;
using testsupport::kLeft;
using testsupport::kRight;
using testsupport::kTop;

int difference(engine::Color4B a, engine::Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class ShowPlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }
    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

// Play, the first dog, the spa's next, a shirt, the dress-up's next: the show screen.
std::string playThroughToTheShow(const testsupport::ScreenShape& shape) {
    const int shelfWidth = static_cast<int>(shape.visibleSize().width + 0.001f);
    const Vec2 shirts = shape.scene(Vec2(static_cast<float>(shelfWidth / 3 / 2), 95), kLeft);
    const Vec2 firstIcon = shape.scene({320 - 306 + 10 + 74, 480 + 280 - 10 - 65});
    std::ostringstream script;
    // Each new screen takes touches 0.4 s after the tap that opened it.
    script << "wait 0.2\ntap " << shape.at({320, 320}) << "\nwait 0.4\n"       // play
           << "tap " << shape.at({160, 320}) << "\nwait 0.4\n"                 // the first dog
           << "tap " << shape.at({580, 900}, kTop | kRight) << "\nwait 0.4\n"  // the spa's next
           << "tap " << shirts.x << " " << shirts.y << "\nwait 0.1\n"           // the shirts
           << "tap " << firstIcon.x << " " << firstIcon.y << "\nwait 1.2\n"     // the first shirt
           << "tap " << shape.at({580, 900}, kTop | kRight) << "\nwait 0.4\n"; // the dress-up's next
    return script.str();
}

// The show screen, the next background, the photo, back.
std::string playThroughToThePhoto(const testsupport::ScreenShape& shape) {
    std::ostringstream script;
    script << playThroughToTheShow(shape) << "shot show.png\n"
           << "tap " << shape.at({320, 80}) << "\nwait 1.1\n"                  // the next background
           << "tap " << shape.at({500, 80}) << "\nwait 0.5\n"                  // the photo
           << "shot photo_taken.png\nwait 0.6\n"
           << "tap " << shape.at({60, 900}, kTop | kLeft) << "\nwait 0.3\n"    // back
           << "shot back.png\n";
    return script.str();
}

// The show screen and `photos` photos, each once the button's lock of a second has passed.
std::string playThroughTakingPhotos(const testsupport::ScreenShape& shape, int photos) {
    std::ostringstream script;
    script << playThroughToTheShow(shape);
    for (int photo = 0; photo < photos; ++photo) script << "tap " << shape.at({500, 80}) << "\nwait 1.2\n";
    return script.str();
}

TEST_F(ShowPlayTest, TheDressedDogIsShownPhotographedIntoTheAlbumAndBackLeadsToDressingAgain) {
    // A phone's 9:16 shape at half a phone's pixels, fewer than one a design unit: the photo still has one
    // a unit, 640 x 1137, as much as the pictures hold.
    const testsupport::ScreenShape shape(540, 960);
    const std::string script = playThroughToThePhoto(shape);
    std::filesystem::create_directories(game.picturesFolder());  // the user's pictures folder exists
    ASSERT_EQ(game.play(script, shape.frameOption()), 0) << game.errors();

    std::vector<std::string> screens;
    for (const std::string& line : game.traced("scene")) {
        const size_t at = line.find("\"name\":\"") + 8;
        screens.push_back(line.substr(at, line.find('"', at) - at));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Home", "Select", "Spa", "Dress", "Show1", "Dress"}));
    EXPECT_EQ(game.traced("music", "show_bgm.mp3").size(), 1u);
    EXPECT_EQ(game.traced("effect", "button_camera.mp3").size(), 1u);

    const std::string album = game.picturesFolder() + "/Pawvella";
    std::vector<std::string> photos;
    std::error_code noAlbum;
    for (const auto& entry : std::filesystem::directory_iterator(album, noAlbum)) photos.push_back(entry.path());
    ASSERT_EQ(photos.size(), 1u) << "one photo and nothing else in the album";
    const std::string& path = photos[0];
    EXPECT_EQ(game.traced("file", "\"path\":\"" + path + "\"").size(), 1u) << game.trace();
    EXPECT_EQ(game.traced("system", "Your image was saved to your Pictures folder!").size(), 1u);
    EXPECT_EQ(game.traced("system", "\"call\":\"refreshDCIM\",\"arg\":\"" + path + "\"").size(), 1u);

    engine::RefPtr<engine::Image> photo = engine::Image::createWithFile(path);
    engine::RefPtr<engine::Image> shown = game.shot("photo_taken.png");
    ASSERT_TRUE(photo && shown);
    EXPECT_EQ(photo->getWidth(), 640);
    EXPECT_EQ(photo->getHeight(), 1137);
    // The photo is the stage the player sees, upright: the same colours at the same points, away from the
    // buttons and the notice that tells of the photo, but where the photo button is, the photo shows what
    // is behind it.
    for (Vec2 design : {Vec2(320, 880), Vec2(60, 200), Vec2(271, 551), Vec2(260, 480)}) {
        const Vec2 point = shape.scene(design);
        int x = 0, y = 0;
        shape.pixel(point, x, y);
        EXPECT_LE(difference(photo->getPixel(static_cast<int>(point.x), 1136 - static_cast<int>(point.y)),
                             shown->getPixel(x, y)), 16)
            << "at " << design.x << ", " << design.y;
    }
    const Vec2 button = shape.scene({500, 80});
    int x = 0, y = 0;
    shape.pixel(button, x, y);
    EXPECT_GT(difference(photo->getPixel(static_cast<int>(button.x), 1136 - static_cast<int>(button.y)),
                         shown->getPixel(x, y)), 40);
}

// On a Spanish desktop the photo's alert is in Spanish: the alert the game raises is the translated text.
TEST_F(ShowPlayTest, ThePhotoAlertIsInThePlayersLanguage) {
    const testsupport::ScreenShape shape(540, 960);
    std::filesystem::create_directories(game.picturesFolder());
    const char* const cleared[] = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : cleared) {
        if (const char* value = std::getenv(name)) saved.push_back({name, value});
        unsetenv(name);
    }
    const char* lang = std::getenv("LANG");
    const std::string savedLang = lang ? lang : "";
    setenv("LANG", "es_ES.UTF-8", 1);
    const int status = game.play(playThroughToThePhoto(shape), shape.frameOption());
    lang ? setenv("LANG", savedLang.c_str(), 1) : unsetenv("LANG");
    for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);

    ASSERT_EQ(status, 0) << game.errors();
    EXPECT_EQ(game.traced("system", "\"arg\":\"¡Tu imagen se ha guardado en tu carpeta Imágenes!\"").size(), 1u)
        << game.trace();
    EXPECT_TRUE(game.traced("system", "Pictures folder").empty());
}

// A clock that stands still at 2026-06-01 10:00:00 UTC (1780308000000 ms): every photo of a run is taken
// at the same millisecond, as on a machine whose clock is stuck, or set back to a moment already used.
// The clock library goes in ahead of the program's own, which a program built with AddressSanitizer
// refuses unless told that the order is fine (the library only answers the time calls).
const std::string kStoppedClock =
    "TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" "
    "faketime -f '2026-06-01 10:00:00' ";
const std::string kStoppedMoment = "1780308000000";

// The photos a run's trace says it saved, in order.
std::vector<std::string> savedPhotos(const testsupport::GameInstallation& game) {
    std::vector<std::string> paths;
    for (const std::string& line : game.traced("file")) {
        const size_t at = line.find("\"path\":\"") + 8;
        paths.push_back(line.substr(at, line.find('"', at) - at));
    }
    return paths;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) names.insert(entry.path().filename());
    return names;
}

bool isJpeg(const std::string& path) { return testsupport::readWholeFile(path).rfind("\xff\xd8\xff", 0) == 0; }

TEST_F(ShowPlayTest, PhotosOfOneMillisecondAllKeepTheirOwnFilesAndAnEarlierPhotoOfThatNameStays) {
    const testsupport::ScreenShape shape(640, 960);
    const std::string album = game.picturesFolder() + "/Pawvella";
    std::filesystem::create_directories(album);
    const std::string earlier = album + "/" + kStoppedMoment + ".jpg";
    std::ofstream(earlier) << "a photo of an earlier day";

    ASSERT_EQ(game.playIn(kStoppedClock, playThroughTakingPhotos(shape, 4), shape.frameOption()), 0) << game.errors();

    const std::vector<std::string> saved = savedPhotos(game);
    ASSERT_EQ(saved.size(), 4u) << game.trace();
    EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()).size(), 4u) << "each photo a name of its own";
    for (const std::string& path : saved) {
        EXPECT_NE(path, earlier);
        EXPECT_TRUE(isJpeg(path)) << path;
    }
    EXPECT_EQ(testsupport::readWholeFile(earlier), "a photo of an earlier day");
    EXPECT_EQ(namesIn(album).size(), 5u);
    EXPECT_EQ(game.traced("system", "Pictures folder").size(), 4u) << "each told it was saved";
}

TEST_F(ShowPlayTest, TwoCopiesOfTheGameSavingIntoOneAlbumAtOnceLoseNoPhoto) {
    const testsupport::ScreenShape shape(640, 960);
    testsupport::GameInstallation other{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
    std::filesystem::create_directories(game.picturesFolder());
    const std::string sharedAlbum = " --pictures-dir " + testsupport::shellQuoted(game.picturesFolder());
    const std::string script = playThroughTakingPhotos(shape, 3);
    int otherStatus = -1;
    std::thread second([&] { otherStatus = other.playIn(kStoppedClock, script, shape.frameOption(), sharedAlbum); });
    const int status = game.playIn(kStoppedClock, script, shape.frameOption(), sharedAlbum);
    second.join();
    ASSERT_EQ(status, 0) << game.errors();
    ASSERT_EQ(otherStatus, 0) << other.errors();

    std::vector<std::string> saved = savedPhotos(game);
    const std::vector<std::string> savedByTheOther = savedPhotos(other);
    saved.insert(saved.end(), savedByTheOther.begin(), savedByTheOther.end());
    ASSERT_EQ(saved.size(), 6u) << game.trace() << other.trace();
    EXPECT_EQ(std::set<std::string>(saved.begin(), saved.end()).size(), 6u);
    for (const std::string& path : saved) EXPECT_TRUE(isJpeg(path)) << path;
    EXPECT_EQ(namesIn(game.picturesFolder() + "/Pawvella").size(), 6u);
}

}  // namespace
