// The whole road as a child plays it, through the real program at the frame shapes of common phones
// and tablets: the screens it reaches, what it plays and stores, the photo it keeps, and the pixels that
// show the grooming and the outfit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/ScreenPoint.h"
#include "tests/support/ShotPixels.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using testsupport::GameInstallation;
using testsupport::PlayThrough;
using testsupport::ScreenShape;
using testsupport::colourDistance;
using testsupport::flatAround;
using testsupport::over;
using testsupport::shown;

RefPtr<engine::Image> asset(const std::string& name) {
    RefPtr<engine::Image> image = engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/" + name);
    EXPECT_TRUE(image) << name;
    return image;
}

struct Road {
    const char* name;
    int width;
    int height;
    int dog;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

class PlayThroughTest : public ::testing::TestWithParam<Road> {
protected:
    // No pictures folder yet, as on a fresh account: the first photo makes it.
    void SetUp() override { ASSERT_TRUE(testsupport::ensureGlContext()); }

    ScreenShape shape() const { return ScreenShape(GetParam().width, GetParam().height); }

    // Where the dirt is thick on a coat pixel that stays one colour nearby, the spa shot shows either the
    // stain over the coat or the clean coat. Counts the pixels that show each.
    void countDirt(const engine::Image& shot, const PlayThrough& road, int& dirty, int& clean, int& neither) const {
        const std::string id = std::to_string(road.dog());
        RefPtr<engine::Image> dirt = asset("spa/dirty_" + id + ".png");
        RefPtr<engine::Image> coat = asset("common/model_" + id + ".png");
        ASSERT_TRUE(dirt && coat);
        dirty = clean = neither = 0;
        for (int y = 40; y < coat->getHeight() - 40; y += 9) {
            for (int x = 20; x < coat->getWidth() - 20; x += 9) {
                const Color4B stain = dirt->getPixel(x, y);
                if (stain.a < 200 || !flatAround(*coat, x, y)) continue;
                // The stain must be flat there too, or scaling blurs it.
                bool stainFlat = true;
                for (int d = -3; d <= 3 && stainFlat; d += 3) {
                    stainFlat = colourDistance(dirt->getPixel(x + d, y), stain) <= 6 &&
                                colourDistance(dirt->getPixel(x, y + d), stain) <= 6;
                }
                const Color4B stained = over(stain, coat->getPixel(x, y));
                if (!stainFlat || colourDistance(stained, coat->getPixel(x, y)) < 60) continue;
                const Vec2 point = road.dogPoint({x + 0.5f, static_cast<float>(coat->getHeight() - y) - 0.5f});
                const Color4B seen = shown(shot, road.shape(), point);
                if (colourDistance(seen, stained) <= 15) {
                    ++dirty;
                } else if (colourDistance(seen, coat->getPixel(x, y)) <= 15) {
                    ++clean;
                } else {
                    ++neither;
                }
            }
        }
    }

    // Each item is centred on its category's anchor on the dog, above the items of lower categories:
    // around each anchor, where the item's own picture is flat and opaque and no higher item lies, the
    // shot shows the item's colour.
    void expectOutfit(const engine::Image& shot, const PlayThrough& road) const {
        struct Worn {
            Vec2 centre;  // in the dog picture
            RefPtr<engine::Image> picture;
        };
        const Vec2 anchors[] = {{224, 278}, {262, 646}, {256, 353}, {255, 580}, {440, 150}};
        std::vector<Worn> outfit;
        for (int category = 1; category <= 5; ++category) {
            // Dog 1 wears its own set in the first category, numbered after the sixteen shared ones.
            const int number = PlayThrough::itemOf(category) + (road.dog() == 1 && category == 1 ? 16 : 0);
            Vec2 centre = anchors[category - 1];
            if (category == 3 && road.dog() == 2) centre += Vec2(-5, -30);  // its collar sits lower
            outfit.push_back({centre, asset("dress/" + std::to_string(category) + "/" + std::to_string(number) + ".png")});
            ASSERT_TRUE(outfit.back().picture);
        }
        // The picture pixel of `item` under a point of the dog, or false outside it.
        const auto under = [](const Worn& item, Vec2 inDog, int& x, int& y) {
            x = static_cast<int>(std::floor(inDog.x - item.centre.x + item.picture->getWidth() / 2.0f));
            y = static_cast<int>(std::floor(item.centre.y + item.picture->getHeight() / 2.0f - inDog.y));
            return x >= 0 && y >= 0 && x < item.picture->getWidth() && y < item.picture->getHeight();
        };
        for (size_t index = 0; index < outfit.size(); ++index) {
            int compared = 0, same = 0;
            // The whole picture: a collar or a tee lies far from the middle of its picture, which the game
            // centres on an anchor lower down the dog.
            const float halfWidth = outfit[index].picture->getWidth() / 2.0f;
            const float halfHeight = outfit[index].picture->getHeight() / 2.0f;
            for (float dy = -halfHeight; dy <= halfHeight; dy += 5) {
                for (float dx = -halfWidth; dx <= halfWidth; dx += 5) {
                    const Vec2 inDog = outfit[index].centre + Vec2(std::floor(dx) + 0.5f, std::floor(dy) + 0.5f);
                    int x = 0, y = 0;
                    if (!under(outfit[index], inDog, x, y) || !flatAround(*outfit[index].picture, x, y, 2)) continue;
                    // Scaled, a higher item's edge reaches a pixel or two past its picture.
                    bool covered = false;
                    for (size_t higher = index + 1; higher < outfit.size() && !covered; ++higher) {
                        for (float ny = -3; ny <= 3 && !covered; ++ny) {
                            for (float nx = -3; nx <= 3 && !covered; ++nx) {
                                int hx = 0, hy = 0;
                                covered = under(outfit[higher], inDog + Vec2(nx, ny), hx, hy) &&
                                          outfit[higher].picture->getPixel(hx, hy).a > 0;
                            }
                        }
                    }
                    if (covered) continue;
                    ++compared;
                    same += colourDistance(shown(shot, road.shape(), road.dogPoint(inDog)),
                                       outfit[index].picture->getPixel(x, y)) <= 12;
                }
            }
            EXPECT_GT(compared, 3) << "category " << index + 1;
            EXPECT_EQ(same, compared) << "category " << index + 1;
        }
    }

    // Each tool's sounds, in shelf order, once a round: its pick-up, its loop while it moves (stopped at
    // the release), the dryer's end and the spray's puffs.
    void expectGroomingSounds(int rounds) {
        std::vector<std::string> picks;
        for (const std::string& line : game.traced("effect", "_pick.mp3")) {
            const size_t at = line.find("\"file\":\"") + 8;
            picks.push_back(line.substr(at, line.find('"', at) - at));
        }
        const std::vector<std::string> shelf = {"showerhead_pick.mp3", "shampoo_pick.mp3", "bathflower_pick.mp3",
                                                "showerhead_pick.mp3", "towel_pick.mp3",   "hairdry_pick.mp3",
                                                "colorspray_pick.mp3"};
        std::vector<std::string> expected;
        for (int round = 0; round < rounds; ++round) expected.insert(expected.end(), shelf.begin(), shelf.end());
        EXPECT_EQ(picks, expected);

        const std::vector<std::string> loops = game.traced("effect", "\"loop\":true");
        EXPECT_EQ(loops.size(), static_cast<size_t>(6 * rounds)) << game.trace();
        for (const std::string& loop : loops) {
            const std::string id = loop.substr(loop.find("\"id\":"));
            EXPECT_EQ(game.traced("effect_stop", id).size(), 1u) << "stopped at the release: " << loop;
        }
        EXPECT_EQ(game.traced("effect", "showerhead_use2.mp3").size(), static_cast<size_t>(2 * rounds));
        EXPECT_EQ(game.traced("effect", "hairdry_use_end.mp3").size(), static_cast<size_t>(rounds));
        EXPECT_GE(game.traced("effect", "colorspray_use.mp3").size(), static_cast<size_t>(rounds));
        // The dog barks when picked and at every release of a tool (and by itself every few seconds).
        EXPECT_GE(game.traced("effect", "animal_dog4_tavo.mp3").size(), static_cast<size_t>(8 * rounds));
    }

    // Points of the show that only the background covers: right of the dog, below the bar, above the
    // bottom buttons, from high to low.
    static std::vector<Vec2> backgroundPoints(const PlayThrough& road) {
        std::vector<Vec2> points;
        for (float y : {820.0f, 700.0f, 560.0f, 420.0f, 200.0f}) points.push_back(road.shape().scene({612, y}));
        return points;
    }

    // The show's background picture (720 x 1440, centred on the design area) at a scene point.
    static Color4B backgroundAt(const engine::Image& picture, const ScreenShape& shape, Vec2 scenePoint) {
        const Vec2 centre = shape.scene({320, 480});
        const int x = static_cast<int>(std::floor(scenePoint.x - centre.x + picture.getWidth() / 2.0f));
        const int y = static_cast<int>(std::floor(centre.y + picture.getHeight() / 2.0f - scenePoint.y));
        return picture.getPixel(std::clamp(x, 0, picture.getWidth() - 1), std::clamp(y, 0, picture.getHeight() - 1));
    }

    // Each shot shows the background it was taken for: at every point, nearer to that picture than to
    // any of the other three.
    void expectBackgrounds(const PlayThrough& road, const std::string& prefix) {
        RefPtr<engine::Image> pictures[4];
        for (int i = 0; i < 4; ++i) {
            pictures[i] = asset("show/bg_" + std::to_string(i + 1) + ".jpg");
            ASSERT_TRUE(pictures[i]);
        }
        for (int shown_ = 0; shown_ < 4; ++shown_) {
            RefPtr<engine::Image> shot = game.shot(prefix + "show-" + std::to_string(shown_ + 1) + ".png");
            ASSERT_TRUE(shot);
            for (Vec2 point : backgroundPoints(road)) {
                const Color4B seen = shown(*shot, road.shape(), point);
                int nearest = 0;
                for (int i = 1; i < 4; ++i) {
                    if (colourDistance(seen, backgroundAt(*pictures[i], road.shape(), point)) <
                        colourDistance(seen, backgroundAt(*pictures[nearest], road.shape(), point))) {
                        nearest = i;
                    }
                }
                EXPECT_EQ(nearest, shown_) << "at " << point.x << ", " << point.y;
            }
        }
    }

    // The photo: one JPEG under the pictures folder's album, named by the time in milliseconds, as many
    // pixels as the frame it was taken on, upright, the stage without a button on it.
    void expectPhoto(const PlayThrough& road, const std::string& path, const engine::Image& shotBefore) {
        namespace fs = std::filesystem;
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(game.picturesFolder()) / "Pawvella");
        EXPECT_EQ(name.size(), 13u + 4u) << name;
        EXPECT_EQ(name.find_first_not_of("0123456789"), 13u) << name;
        EXPECT_EQ(name.substr(13), ".jpg");
        ASSERT_TRUE(fs::exists(path)) << path;
        const std::vector<std::string> written = game.traced("file", name);
        ASSERT_EQ(written.size(), 1u) << game.trace();
        EXPECT_NE(written[0].find("\"bytes\":" + std::to_string(fs::file_size(path))), std::string::npos) << written[0];

        RefPtr<engine::Image> photo = engine::Image::createWithFile(path);
        ASSERT_TRUE(photo) << path;
        // Every frame of the road has at least a pixel a design unit, so the photo is the frame's size.
        EXPECT_EQ(photo->getWidth(), road.shape().frameWidthPixels()) << road.shape().frameOption();
        EXPECT_EQ(photo->getHeight(), road.shape().frameHeightPixels()) << road.shape().frameOption();
        // The frame's pixels a design unit, its first row the top.
        const float scale = road.shape().pixelsPerUnit();
        const auto inPhoto = [&photo, scale](Vec2 scenePoint) {
            const int x = std::clamp(static_cast<int>(scenePoint.x * scale), 0, photo->getWidth() - 1);
            const int y = std::clamp(photo->getHeight() - 1 - static_cast<int>(scenePoint.y * scale), 0,
                                     photo->getHeight() - 1);
            return photo->getPixel(x, y);
        };
        for (Vec2 point : backgroundPoints(road)) {
            EXPECT_LE(colourDistance(inPhoto(point), shown(shotBefore, road.shape(), point)), 30)
                << "the stage, upright, at " << point.x << ", " << point.y;
        }
        for (Vec2 button : {road.showHome(), road.showBackground(), road.showPhoto(), road.leftBack()}) {
            EXPECT_GT(colourDistance(inPhoto(button), shown(shotBefore, road.shape(), button)), 60)
                << "no button at " << button.x << ", " << button.y;
        }
    }

    GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

TEST_P(PlayThroughTest, TheWholeRoadTwice) {
    const ScreenShape screen = shape();
    const PlayThrough first(screen, GetParam().dog, "first-");
    const PlayThrough again(screen, GetParam().dog);
    // The second time straight through, ungroomed and undressed, and home from the show.
    const std::string shortcut = again.homeToSpa() + again.spaToDress() + again.dressToShow() + again.showToHome();
    ASSERT_EQ(game.play(first.launch() + "counts\n" + first.road() + "counts\n" + shortcut + "counts\n",
                        screen.frameOption()),
              0)
        << game.errors();
    EXPECT_EQ(game.errors().find("[error]"), std::string::npos) << game.errors();

    // The screens, in order, twice.
    std::vector<std::string> scenes;
    for (const std::string& line : game.traced("scene")) scenes.push_back(line.substr(line.find("\"name\"")));
    std::vector<std::string> expected;
    for (const char* name : {"Home", "Select", "Spa", "Dress", "Show1", "Dress", "Home",  // the road
                             "Select", "Spa", "Dress", "Show1", "Home"}) {           // and again
        expected.push_back(std::string("\"name\":\"") + name + "\"}");
    }
    EXPECT_EQ(scenes, expected) << game.trace();

    // Each screen's music, and the sounds of the buttons on the way.
    EXPECT_EQ(game.traced("music", "\"file\":\"play_bgm.mp3\",\"loop\":true").size(), 5u);
    EXPECT_EQ(game.traced("music", "\"file\":\"spa_bgm.mp3\",\"loop\":true").size(), 5u);
    EXPECT_EQ(game.traced("music", "\"file\":\"show_bgm.mp3\",\"loop\":true").size(), 2u);
    EXPECT_EQ(game.traced("effect", "\"file\":\"sound/button_play.mp3\"").size(), 2u);
    EXPECT_EQ(game.traced("effect", "starts_flash.mp3").size(), 5u) << "one for each item";
    EXPECT_EQ(game.traced("effect", "button_next.mp3").size(), 4u);
    EXPECT_EQ(game.traced("effect", "button_game.mp3").size(), 3u) << "a background a press";
    EXPECT_EQ(game.traced("effect", "button_camera.mp3").size(), 1u);
    EXPECT_EQ(game.traced("effect", "button_back.mp3").size(), 1u);
    EXPECT_EQ(game.traced("effect", "select_filtericon8.mp3").size(), 2u) << "the question before home";

    // The photo: saved, told to the player, shown to the media library.
    const std::vector<std::string> files = game.traced("file");
    ASSERT_EQ(files.size(), 1u) << game.trace();
    const size_t pathAt = files[0].find("\"path\":\"") + 8;
    const std::string photoPath = files[0].substr(pathAt, files[0].find('"', pathAt) - pathAt);
    EXPECT_EQ(game.traced("system", "Your image was saved to your Pictures folder!").size(), 1u) << game.trace();
    EXPECT_EQ(game.traced("system", "\"call\":\"refreshDCIM\",\"arg\":\"" + photoPath + "\"").size(), 1u)
        << game.trace();

    // Only a first launch stores anything: the two defaults, flushed once.
    const std::vector<std::string> settings = game.traced("setting");
    ASSERT_EQ(settings.size(), 2u) << game.trace();
    EXPECT_NE(settings[0].find("kIs_Loaded"), std::string::npos);
    EXPECT_NE(settings[1].find("\"kIs_Sound\",\"value\":true"), std::string::npos);
    EXPECT_EQ(game.traced("flush").size(), 1u);

    // Back home, nothing of the road still listens, runs or plays. (What stays cached depends on the way
    // home; the soak compares the same road with itself.)
    const std::vector<std::string> counts = game.traced("counts");
    ASSERT_EQ(counts.size(), 3u);
    const auto figure = [](const std::string& line, const std::string& name) {
        const size_t at = line.find("\"" + name + "\":");
        return at == std::string::npos ? std::string("missing") : line.substr(at, line.find_first_of(",}", at) - at);
    };
    for (const char* name : {"touch_listeners", "key_listeners", "timers", "actions", "observers", "looping_effects"}) {
        EXPECT_EQ(figure(counts[1], name), figure(counts[0], name)) << "after the road";
        EXPECT_EQ(figure(counts[2], name), figure(counts[0], name)) << "after the second time";
    }

    RefPtr<engine::Image> home = game.shot("first-home.png");
    RefPtr<engine::Image> spa = game.shot("first-spa.png");
    ASSERT_TRUE(home && spa);
    EXPECT_EQ(home->getWidth(), screen.widthPixels());
    EXPECT_EQ(home->getHeight(), screen.heightPixels());

    int dirty = 0, clean = 0, neither = 0;
    countDirt(*spa, first, dirty, clean, neither);
    EXPECT_GT(dirty, 20) << "the dog arrives dirty";
    // A wagging tail or a blink may cover a pixel or two.
    EXPECT_EQ(clean, 0) << clean << " clean, " << neither << " neither, of " << dirty + clean + neither;
    EXPECT_LE(neither * 50, dirty) << neither << " neither, of " << dirty + clean + neither;

    // Groomed: the stains gone wherever they were thick, the sounds of every tool heard.
    RefPtr<engine::Image> groomed = game.shot("first-groomed.png");
    ASSERT_TRUE(groomed);
    countDirt(*groomed, first, dirty, clean, neither);
    EXPECT_GT(clean, 20) << "the dog is clean";
    EXPECT_EQ(dirty, 0) << dirty << " dirty, " << neither << " neither, of " << dirty + clean + neither;
    EXPECT_LE(neither * 50, clean) << neither << " neither, of " << dirty + clean + neither;
    expectGroomingSounds(1);
    // The lit dot has moved from the first tool's page to the seventh's.
    RefPtr<engine::Image> finished = game.shot("first-finished.png");
    ASSERT_TRUE(finished);
    const Vec2 firstDot = screen.scene({280, 15});
    const Vec2 seventhDot = screen.scene({400, 15});
    EXPECT_GT(colourDistance(shown(*spa, screen, firstDot), shown(*finished, screen, firstDot)), 60);
    EXPECT_LE(colourDistance(shown(*spa, screen, firstDot), shown(*finished, screen, seventhDot)), 6);

    RefPtr<engine::Image> dressed = game.shot("first-dressed.png");
    ASSERT_TRUE(dressed);
    expectOutfit(*dressed, first);

    expectBackgrounds(first, "first-");
    RefPtr<engine::Image> lastBackground = game.shot("first-show-4.png");
    ASSERT_TRUE(lastBackground);
    expectPhoto(first, photoPath, *lastBackground);
}

#if PAWVELLA_EVERY_SHAPE
// Both dogs at the design's shape and the tablet's; one at each tall phone's, whose frames cost the
// software rasteriser three to four times as much. What differs between the dogs (their pictures, where
// items sit on them) is in the dog's own space and the same at every shape; what differs between shapes
// (the bars at the edges, the shelf, the photo's size, the backgrounds) is the same for both dogs.
const Road kRoads[] = {
    {"Dog1At640x960", 640, 960, 1},     {"Dog2At640x960", 640, 960, 2},    {"Dog1At1080x1920", 1080, 1920, 1},
    {"Dog2At1080x2400", 1080, 2400, 2}, {"Dog1At768x1024", 768, 1024, 1},  {"Dog2At768x1024", 768, 1024, 2},
};
#else
// The sanitizer build is there for the game's use of memory, which is the same at every shape and for
// either dog, while each play-through costs it most of a minute: it plays one, and its soak plays the
// whole road with both dogs.
const Road kRoads[] = {{"Dog1At640x960", 640, 960, 1}};
#endif

INSTANTIATE_TEST_SUITE_P(EveryShape, PlayThroughTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
