// Dressing up as a child does it: from launch through the dog selection and the spa to a dog wearing an
// item of every category, run as the real program with a script.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <sstream>
#include <string>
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

struct Pick {
    int category;
    int item;
    Vec2 anchor;  // on the dog, from its lower-left corner
};

// The dog picture is 394 x 712, centred at (271, 551) with no pinning.
const Vec2 kDogCorner(271 - 394 / 2, 551 - 712 / 2);

class DressPlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }

    // The shelf's buttons spread over the visible width, three on the first page, two on the second.
    static Vec2 categoryButton(const testsupport::ScreenShape& shape, int category) {
        const int width = static_cast<int>(shape.visibleSize().width + 0.001f);
        const int perPage = category <= 3 ? 3 : 2;
        const int slot = width / perPage;
        const int column = category <= 3 ? category - 1 : category - 4;
        return shape.scene(Vec2(static_cast<float>(column * slot + slot / 2), 25 + 70), kLeft);
    }
    // The picker: a 612 x 560 popup centred on the design area, its 592-wide table 10 units in, rows of
    // 130 from the top, four 148-wide slots a row.
    static Vec2 icon(const testsupport::ScreenShape& shape, int item) {
        const int row = (item - 1) / 4;
        const int column = (item - 1) % 4;
        return shape.scene(Vec2(320 - 306 + 10 + 74 + 148.0f * static_cast<float>(column),
                                480 + 280 - 10 - 65 - 130.0f * static_cast<float>(row)));
    }

    struct Worn {
        std::string picture;
        Vec2 centre;  // a design point of the unpinned design area
        engine::RefPtr<engine::Image> image;
    };
    // The colour of a worn item's picture at a design point; transparent outside it.
    static engine::Color4B colourAt(const Worn& item, Vec2 design) {
        const float left = item.centre.x - static_cast<float>(item.image->getWidth()) / 2;
        const float top = item.centre.y + static_cast<float>(item.image->getHeight()) / 2;
        const int x = static_cast<int>(std::floor(design.x - left));
        const int y = static_cast<int>(std::floor(top - design.y));
        if (x < 0 || y < 0 || x >= item.image->getWidth() || y >= item.image->getHeight()) return {0, 0, 0, 0};
        return item.image->getPixel(x, y);
    }
    // Of the opaque pixels of `outfit[index]`'s picture that no later (higher) item touches, how many the
    // shot shows unchanged, and how many there are.
    static std::pair<int, int> shown(engine::Image* shot, const testsupport::ScreenShape& shape,
                                     const std::vector<Worn>& outfit, size_t index) {
        const Worn& item = outfit[index];
        int compared = 0, same = 0;
        const int w = item.image->getWidth(), h = item.image->getHeight();
        for (int y = 0; y < h; y += 3) {
            for (int x = 0; x < w; x += 3) {
                const engine::Color4B colour = item.image->getPixel(x, y);
                if (colour.a != 255) continue;
                const Vec2 design(item.centre.x - static_cast<float>(w) / 2 + static_cast<float>(x) + 0.5f,
                                  item.centre.y + static_cast<float>(h) / 2 - static_cast<float>(y) - 0.5f);
                bool covered = false;
                for (size_t higher = index + 1; higher < outfit.size(); ++higher) {
                    covered = covered || colourAt(outfit[higher], design).a > 0;
                }
                if (covered) continue;
                ++compared;
                int px = 0, py = 0;
                shape.pixel(shape.scene(design), px, py);
                const engine::Color4B drawn = shot->getPixel(px, py);
                if (std::abs(drawn.r - colour.r) + std::abs(drawn.g - colour.g) + std::abs(drawn.b - colour.b) <= 9) {
                    ++same;
                }
            }
        }
        return {same, compared};
    }

    testsupport::GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

TEST_F(DressPlayTest, FromLaunchToADogWearingEveryCategory) {
    // Dog 2, whose collars sit 5 units left of and 30 below the anchor every other dog uses. The picks
    // go in category order, so each item lies above the ones before it.
    const testsupport::ScreenShape shape(640, 960);
    const Pick picks[] = {
        {1, 3, {224, 278}}, {2, 7, {262, 646}}, {3, 5, {251, 323}}, {4, 2, {255, 580}}, {5, 4, {440, 150}},
    };
    std::ostringstream script;
    // Each new screen takes touches 0.4 s after the tap that opened it.
    script << "wait 0.2\ntap " << shape.at({320, 320}) << "\nwait 0.4\n"       // play
           << "tap " << shape.at({480, 640}) << "\nwait 0.4\n"                 // the second dog
           << "tap " << shape.at({580, 900}, kTop | kRight) << "\nwait 0.4\n"  // the spa's next
           << "shot undressed.png\n";
    for (const Pick& pick : picks) {
        if (pick.category == 4) {
            const Vec2 from = categoryButton(shape, 3), to = categoryButton(shape, 1);
            script << "drag " << from.x << " " << from.y << " " << to.x << " " << to.y << " 8\nwait 0.35\n";
        }
        const Vec2 button = categoryButton(shape, pick.category);
        const Vec2 item = icon(shape, pick.item);
        script << "tap " << button.x << " " << button.y << "\nwait 0.1\n"
               << "tap " << item.x << " " << item.y << "\nwait 0.1\n";
    }
    script << "wait 1.2\nshot dressed.png\n";  // the last sparkle gone
    ASSERT_EQ(game.play(script.str(), shape.frameOption()), 0) << game.errors();

    std::vector<std::string> screens;
    for (const std::string& line : game.traced("scene")) {
        const size_t at = line.find("\"name\":\"") + 8;
        screens.push_back(line.substr(at, line.find('"', at) - at));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Home", "Select", "Spa", "Dress"}));
    EXPECT_EQ(game.traced("effect", "starts_flash.mp3").size(), 5u);
    EXPECT_TRUE(game.traced("effect", "select_filtericon1.mp3").empty());

    std::vector<Worn> outfit;
    for (const Pick& pick : picks) {
        const std::string picture = "dress/" + std::to_string(pick.category) + "/" + std::to_string(pick.item) + ".png";
        Worn item{picture, kDogCorner + pick.anchor,
                  engine::Image::createWithFile(PAWVELLA_ASSET_DIR "/sd/" + picture)};
        ASSERT_TRUE(item.image) << picture;
        outfit.push_back(item);
    }
    engine::RefPtr<engine::Image> undressed = game.shot("undressed.png");
    engine::RefPtr<engine::Image> dressed = game.shot("dressed.png");
    ASSERT_TRUE(undressed && dressed);
    for (size_t index = 0; index < outfit.size(); ++index) {
        SCOPED_TRACE(outfit[index].picture);
        const auto [same, compared] = shown(dressed, shape, outfit, index);
        EXPECT_GT(compared, 30) << "enough of the item is left uncovered to judge";
        EXPECT_GT(same, compared * 95 / 100) << "the item is drawn at its place, above the dog and the items before it";
        const auto [before, alsoCompared] = shown(undressed, shape, outfit, index);
        EXPECT_LT(before, alsoCompared / 2) << "and was not there before";
    }
}

}  // namespace
