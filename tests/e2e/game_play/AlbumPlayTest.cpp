// The child's album as a child and a grown-up use it: five photos taken on the show, the album opened
// from home, every small picture read back against its photo, one photo deleted through the grown-ups'
// check and the rest found as they were; the real program run with scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"

namespace {

namespace fs = std::filesystem;

// The frame is the design area itself, so a design point is a scene point and a pixel.
constexpr int kWidth = 640;
constexpr int kHeight = 960;
// Where the grid's cells stand, newest first, and the side the small pictures fit in.
constexpr float kCellXs[] = {116, 320, 524};
constexpr float kCellYs[] = {650, 330};
constexpr int kSmallWidth = 168;
constexpr int kSmallHeight = 284;

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean meanOf(const engine::Image& image, int left, int top, int width, int height) {
    Mean mean;
    int count = 0;
    for (int y = std::max(0, top); y < std::min(image.getHeight(), top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(image.getWidth(), left + width); ++x) {
            const engine::Color4B pixel = image.getPixel(x, y);
            mean.r += pixel.r;
            mean.g += pixel.g;
            mean.b += pixel.b;
            ++count;
        }
    }
    if (count > 0) mean = {mean.r / count, mean.g / count, mean.b / count};
    return mean;
}

double apart(const Mean& a, const Mean& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AlbumPlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }

    std::string frame() const { return std::to_string(kWidth) + "x" + std::to_string(kHeight); }

    // The photos in the album folder, newest first (their names are the times they were taken).
    std::vector<std::string> photos() const {
        std::vector<std::string> found;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(game.picturesFolder() + "/Pawvella", none)) {
            found.push_back(entry.path());
        }
        std::sort(found.rbegin(), found.rend());
        return found;
    }

    // How far, at its worst point, the small picture in `cell` of the grid shot lies from `photo` made
    // small: both averaged over the same few blocks, away from the print's border.
    static double worstDistance(const engine::Image& shot, int cell, const engine::Image& photo) {
        const float scale = std::min(static_cast<float>(kSmallWidth) / static_cast<float>(photo.getWidth()),
                                     static_cast<float>(kSmallHeight) / static_cast<float>(photo.getHeight()));
        const int width = static_cast<int>(static_cast<float>(photo.getWidth()) * scale + 0.5f);
        const int height = static_cast<int>(static_cast<float>(photo.getHeight()) * scale + 0.5f);
        const int left = static_cast<int>(kCellXs[cell % 3]) - width / 2;
        const int top = kHeight - static_cast<int>(kCellYs[cell / 3]) - height / 2;
        double worst = 0;
        for (float u : {0.15f, 0.5f, 0.85f}) {
            for (float v : {0.1f, 0.35f, 0.6f, 0.9f}) {
                const int x = static_cast<int>(u * static_cast<float>(width)) - 3;
                const int y = static_cast<int>(v * static_cast<float>(height)) - 3;
                const Mean shown = meanOf(shot, left + x, top + y, 6, 6);
                const Mean taken = meanOf(photo, static_cast<int>(static_cast<float>(x) / scale),
                                          static_cast<int>(static_cast<float>(y) / scale),
                                          static_cast<int>(6 / scale), static_cast<int>(6 / scale));
                worst = std::max(worst, apart(shown, taken));
            }
        }
        return worst;
    }

    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

// Play to the show, then a photo on each background in turn and one more on the first again.
std::string fivePhotos() {
    std::ostringstream script;
    script << "wait 0.2\ntap 320 320\nwait 0.4\n"  // play
           << "tap 160 320\nwait 0.4\n"            // the first dog
           << "tap 580 900\nwait 0.4\n"            // the spa's next
           << "tap 580 900\nwait 0.4\n";           // the dress-up's next
    for (int photo = 0; photo < 5; ++photo) {
        if (photo > 0) script << "tap 320 80\nwait 1.1\n";  // the next background
        script << "tap 500 80\nwait 1.1\n";                  // the photo
    }
    return script.str();
}

// Home, the album button, the newest photo, its delete button: the grown-ups' check is open.
constexpr const char* kToTheCheck =
    "wait 0.3\ntap 453 80\nwait 0.5\nshot grid.png\ntap 116 650\nwait 0.5\nshot photo.png\ntap 580 900\nwait 0.5\n";

TEST_F(AlbumPlayTest, FivePhotosShowNewestFirstAndOnlyTheOneAGrownUpDeletesGoes) {
    fs::create_directories(game.picturesFolder());
    ASSERT_EQ(game.play(fivePhotos(), frame()), 0) << game.errors();
    const std::vector<std::string> taken = photos();
    ASSERT_EQ(taken.size(), 5u) << game.trace();
    std::map<std::string, std::string> before;
    for (const std::string& path : taken) before[path] = bytesOf(path);

    // The check's numbers are drawn from the game's seeded dice, so the same steps meet the same
    // question: a first run reads it from the trace, the later ones answer it.
    ASSERT_EQ(game.play(kToTheCheck, frame()), 0) << game.errors();
    const std::vector<std::string> scenes = game.traced("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_NE(scenes[1].find("\"Album\""), std::string::npos) << scenes[1];
    const std::vector<std::string> gate = game.traced("gate");
    ASSERT_EQ(gate.size(), 1u) << game.trace();
    int first = 0, second = 0, answers[3] = {};
    const size_t question = gate[0].find("what is ");
    ASSERT_NE(question, std::string::npos) << gate[0];
    ASSERT_EQ(std::sscanf(gate[0].c_str() + question, "what is %d + %d?", &first, &second), 2) << gate[0];
    const size_t listed = gate[0].find("\"answers\":\"");
    ASSERT_NE(listed, std::string::npos);
    ASSERT_EQ(std::sscanf(gate[0].c_str() + listed, "\"answers\":\"%d %d %d\"", &answers[0], &answers[1], &answers[2]), 3);
    const int right = static_cast<int>(std::find(answers, answers + 3, first + second) - answers);
    ASSERT_LT(right, 3) << gate[0];
    const int wrong = (right + 1) % 3;
    auto answerAt = [](int index) { return "tap " + std::to_string(320 + (index - 1) * 140) + " 460\nwait 0.5\n"; };

    // Every small picture is its own photo made small, newest first; it is far from the others.
    engine::RefPtr<engine::Image> grid = game.shot("grid.png");
    ASSERT_TRUE(grid);
    std::vector<engine::RefPtr<engine::Image>> pictures;
    for (const std::string& path : taken) {
        pictures.emplace_back(engine::Image::createWithFile(path));
        ASSERT_TRUE(pictures.back()) << path;
    }
    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_LE(worstDistance(*grid, cell, *pictures[cell]), 12) << "cell " << cell << ": " << taken[cell];
        // The first and the last photos share their background; the middle ones differ from each neighbour.
        if (cell + 1 < 4) {
            EXPECT_GT(worstDistance(*grid, cell, *pictures[cell + 1]), 40) << "cell " << cell;
        }
    }
    // Made once and kept: a small picture for each photo in the data folder.
    for (const std::string& path : taken) {
        EXPECT_TRUE(fs::is_regular_file(game.dataFolder() + "/album/" + fs::path(path).filename().string())) << path;
    }

    // A wrong answer deletes nothing; the photo stays, and the swipe and the arrow go on to the older ones.
    ASSERT_EQ(game.play(std::string(kToTheCheck) + answerAt(wrong) + "drag 500 500 200 500 10\nwait 0.2\n" +
                            "tap 550 80\nwait 0.2\nkey back\nwait 0.2\nshot grid_again.png\nkey back\nwait 0.5\n",
                        frame()),
              0)
        << game.errors();
    EXPECT_TRUE(game.traced("deleted").empty());
    EXPECT_EQ(photos(), taken);
    std::vector<std::string> shown;
    for (const std::string& line : game.traced("album", "\"photo\"")) {
        const size_t at = line.find("\"photo\":\"") + 9;
        shown.push_back(line.substr(at, line.find('"', at) - at));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{taken[0], taken[1], taken[2]}));
    EXPECT_NE(game.traced("scene").back().find("\"Home\""), std::string::npos) << game.trace();

    // The right answer deletes the photo shown, and only it.
    ASSERT_EQ(game.play(std::string(kToTheCheck) + answerAt(right) + "shot after.png\n", frame()), 0)
        << game.errors();
    EXPECT_EQ(game.traced("deleted").size(), 1u);
    const std::vector<std::string> left = photos();
    EXPECT_EQ(left, std::vector<std::string>(taken.begin() + 1, taken.end()));
    for (const std::string& path : left) EXPECT_EQ(bytesOf(path), before[path]) << path << " changed";
    EXPECT_FALSE(fs::exists(game.dataFolder() + "/album/" + fs::path(taken[0]).filename().string()));
    engine::RefPtr<engine::Image> after = game.shot("after.png");
    ASSERT_TRUE(after);
    for (int cell = 0; cell < 4; ++cell) {
        EXPECT_LE(worstDistance(*after, cell, *pictures[cell + 1]), 12) << "cell " << cell << " after the delete";
    }
}

// A photo's notice opens that photo in the album; back leads to its grid and then to the show again.
TEST_F(AlbumPlayTest, TheNoticesSmallPictureOpensThePhotoAndBackReturnsToTheShow) {
    fs::create_directories(game.picturesFolder());
    // The notice's small picture lies at its left, in the panel centred at (320, 270).
    const std::string script = fivePhotos().substr(0, fivePhotos().find("tap 320 80")) +
                               "tap 170 270\nwait 0.5\nshot opened.png\nkey back\nwait 0.2\nkey back\nwait 0.5\n";
    ASSERT_EQ(game.play(script, frame()), 0) << game.errors();
    std::vector<std::string> screens;
    for (const std::string& line : game.traced("scene")) {
        const size_t at = line.find("\"name\":\"") + 8;
        screens.push_back(line.substr(at, line.find('"', at) - at));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Home", "Select", "Spa", "Dress", "Show1", "Album", "Show1"}));
    const std::vector<std::string> taken = photos();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(game.traced("album", "\"photo\":\"" + taken[0] + "\"").size(), 1u) << game.trace();
    // Over the whole screen: the photo's own pixels, away from the buttons.
    engine::RefPtr<engine::Image> opened = game.shot("opened.png");
    engine::RefPtr<engine::Image> photo = engine::Image::createWithFile(taken[0]);
    ASSERT_TRUE(opened && photo);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{320, 80}, {100, 480}, {540, 600}, {320, 900}}) {
        EXPECT_LE(apart(meanOf(*opened, x - 3, y - 3, 6, 6), meanOf(*photo, x - 3, y - 3, 6, 6)), 6) << x << ", " << y;
    }
}

// With keys alone: Enter on the album button, Enter on the newest photo (where the ring starts), Enter
// on the next arrow (where it starts then), and the back key twice: home again.
TEST_F(AlbumPlayTest, KeysAloneOpenTheAlbumAPhotoAndTheNextOne) {
    fs::create_directories(game.picturesFolder());
    ASSERT_EQ(game.play(fivePhotos().substr(0, fivePhotos().find("tap 320 80")) + "tap 320 80\nwait 1.1\n" +
                            "tap 500 80\nwait 1.1\n",
                        frame()),
              0)
        << game.errors();
    const std::vector<std::string> taken = photos();
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_EQ(game.play("wait 0.3\nkey tab\nkey right\nkey right\nkey enter\nwait 0.5\nkey enter\nwait 0.3\nkey enter\nwait 0.3\n"
                        "key back\nwait 0.3\nkey back\nwait 0.5\n",
                        frame()),
              0)
        << game.errors();
    std::vector<std::string> shown;
    for (const std::string& line : game.traced("album", "\"photo\"")) {
        const size_t at = line.find("\"photo\":\"") + 9;
        shown.push_back(line.substr(at, line.find('"', at) - at));
    }
    EXPECT_EQ(shown, taken) << game.trace();
    EXPECT_NE(game.traced("scene").back().find("\"Home\""), std::string::npos) << game.trace();
}

}  // namespace
