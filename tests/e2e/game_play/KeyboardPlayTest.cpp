// The whole road played with keys alone, as a child who cannot drag or point plays it: Enter on each
// screen's main action, Space held to move each spa tool over the coat, Tab round to the way on, the
// photo; the real program run with a script, and the ring the child follows read back from its pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"

namespace {

class KeyboardPlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }
    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

std::vector<std::string> screensOf(const testsupport::GameInstallation& game) {
    std::vector<std::string> screens;
    for (const std::string& line : game.traced("scene")) {
        const size_t at = line.find("\"name\":\"") + 8;
        screens.push_back(line.substr(at, line.find('"', at) - at));
    }
    return screens;
}

// How many pixels of the ring's warm yellow a shot holds within `box` (frame pixels, rows from the top).
int ringPixels(engine::Image* shot, int left, int top, int right, int bottom) {
    int found = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const engine::Color4B c = shot->getPixel(x, y);
            if (c.r > 240 && c.g > 200 && c.g < 228 && c.b < 30) ++found;
        }
    }
    return found;
}

TEST_F(KeyboardPlayTest, KeysAlonePlayFromHomeToThePhoto) {
    std::ostringstream script;
    script << "wait 0.5\nshot home.png\n"
           << "key tab\nshot home-ring.png\n"                // the ring shows, on play
           << "key enter\nwait 0.6\n"                        // play
           << "key enter\nwait 0.6\n";                       // the first dog
    for (int tool = 1; tool <= 7; ++tool) script << "hold space 4\nwait 1.2\n";  // each tool over the coat
    script << "shot groomed.png\n"
           << "key enter\nwait 0.6\n"                        // the spa done: the ring is on the way on
           << "key enter\nwait 1.0\n"                        // the first category's picker
           << "key enter\nwait 1.2\n"                        // its first item
           << "key shift-tab\nkey shift-tab\nkey shift-tab\nkey shift-tab\nshot dress-next.png\n"
           << "key enter\nwait 0.6\n"                        // on to the show
           << "key enter\nwait 1.5\n";                       // the camera: the ring starts on it
    std::filesystem::create_directories(game.picturesFolder());
    ASSERT_EQ(game.play(script.str()), 0) << game.errors();

    EXPECT_EQ(screensOf(game), (std::vector<std::string>{"Home", "Select", "Spa", "Dress", "Show1"})) << game.trace();
    EXPECT_EQ(game.traced("effect", "button_camera.mp3").size(), 1u);
    std::vector<std::string> photos;
    std::error_code noAlbum;
    for (const auto& entry : std::filesystem::directory_iterator(game.picturesFolder() + "/Pawvella", noAlbum))
        photos.push_back(entry.path());
    EXPECT_EQ(photos.size(), 1u) << "the photo in the album";

    // The ring is drawn round play (design 320, 320: frame rows from the top 640) once a key is pressed,
    // and nowhere before.
    engine::RefPtr<engine::Image> before = game.shot("home.png");
    engine::RefPtr<engine::Image> ring = game.shot("home-ring.png");
    ASSERT_TRUE(before && ring);
    EXPECT_LT(ringPixels(before.get(), 0, 0, 640, 960), 50) << "a ring before any key";
    EXPECT_GT(ringPixels(ring.get(), 160, 480, 480, 800), 1500) << "no ring round play";
    EXPECT_LT(ringPixels(ring.get(), 0, 0, 640, 400), 50) << "the ring elsewhere too";
    // Four steps back from the first category, the ring is on dress-up's next arrow, top right.
    engine::RefPtr<engine::Image> next = game.shot("dress-next.png");
    ASSERT_TRUE(next);
    EXPECT_GT(ringPixels(next.get(), 480, 0, 640, 160), 300) << "the ring is not on the next arrow";
}

// A touch puts the ring away (a child who plays by finger sees none), and the next key brings it back
// where it was.
TEST_F(KeyboardPlayTest, ATouchPutsTheRingAwayUntilTheNextKey) {
    const std::string script =
        "wait 0.5\nkey tab\nshot ring.png\ntap 320 900\nwait 0.2\nshot touched.png\nkey tab\nshot again.png\n";
    ASSERT_EQ(game.play(script), 0) << game.errors();
    engine::RefPtr<engine::Image> ring = game.shot("ring.png");
    engine::RefPtr<engine::Image> touched = game.shot("touched.png");
    engine::RefPtr<engine::Image> again = game.shot("again.png");
    ASSERT_TRUE(ring && touched && again);
    EXPECT_GT(ringPixels(ring.get(), 0, 0, 640, 960), 1500);
    EXPECT_LT(ringPixels(touched.get(), 0, 0, 640, 960), 50);
    EXPECT_GT(ringPixels(again.get(), 0, 0, 640, 960), 1500);
    EXPECT_EQ(screensOf(game), std::vector<std::string>{"Home"});
}

// One switch: with --scan the ring moves on by itself every 1.5 s, and Space presses what it is on.
TEST_F(KeyboardPlayTest, ScanningMovesTheRingOnByItselfAndSpacePresses) {
    // Play, then the sound switch 1.5 s later: Space there turns the sound off, and nothing else happens.
    ASSERT_EQ(game.play("wait 0.5\nshot on-play.png\nwait 1.5\nshot on-sound.png\nkey space\nwait 0.2\n", "640x960",
                        "--scan"),
              0)
        << game.errors();
    engine::RefPtr<engine::Image> onPlay = game.shot("on-play.png");
    engine::RefPtr<engine::Image> onSound = game.shot("on-sound.png");
    ASSERT_TRUE(onPlay && onSound);
    EXPECT_GT(ringPixels(onPlay.get(), 160, 480, 480, 800), 1500) << "scanning starts on play";
    EXPECT_GT(ringPixels(onSound.get(), 200, 800, 440, 960), 600) << "and moves on to the sound switch";
    EXPECT_EQ(game.traced("setting", "\"key\":\"kIs_Sound\",\"value\":false").size(), 1u) << game.trace();
    EXPECT_EQ(screensOf(game), std::vector<std::string>{"Home"});
}

// Dress-up's shelf has a second page (the glasses and the toys), which a child reaches by swiping: the ring
// turns the page to reach it, and comes back to the first page the same way.
TEST_F(KeyboardPlayTest, TheRingTurnsDressUpsShelfToItsSecondPageAndBack) {
    std::ostringstream script;
    script << "wait 0.5\nkey enter\nwait 0.6\nkey enter\nwait 0.6\n";
    for (int tool = 1; tool <= 7; ++tool) script << "hold space 4\nwait 1.2\n";
    script << "key enter\nwait 0.8\n"                                  // on to dress-up, the ring on the shirts
           << "key tab\nkey tab\nkey tab\nwait 0.8\nshot glasses.png\n"  // past the three of the first page
           << "key shift-tab\nwait 0.8\nshot back.png\n";
    ASSERT_EQ(game.play(script.str()), 0) << game.errors();
    ASSERT_EQ(screensOf(game).back(), "Dress");
    engine::RefPtr<engine::Image> glasses = game.shot("glasses.png");
    engine::RefPtr<engine::Image> back = game.shot("back.png");
    ASSERT_TRUE(glasses && back);
    // The ring round the first button of the bottom row (design x 160 on the second page, 532 as the third
    // of the first), rows from the top: the bottom 200 of the frame.
    EXPECT_GT(ringPixels(glasses.get(), 40, 760, 280, 960), 600) << "the ring is not on the second page's first";
    EXPECT_GT(ringPixels(back.get(), 420, 760, 640, 960), 600) << "shift-tab did not turn back to the third";
}

}  // namespace
