// The whole road as a child plays it, through the real program at the frame shapes of common phones
// and tablets: the screens it reaches, what it plays and stores, the photo it keeps, and the pixels that
// show the grooming and the outfit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
#include "tests/support/GlTest.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/ScreenPoint.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using testsupport::GameInstallation;
using testsupport::PlayThrough;
using testsupport::ScreenShape;

int difference(Color4B a, Color4B b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

RefPtr<engine::Image> asset(const std::string& name) {
    RefPtr<engine::Image> image = engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/" + name);
    EXPECT_TRUE(image) << name;
    return image;
}

// The screenshot's pixel that shows a scene point.
Color4B shown(const engine::Image& shot, const ScreenShape& shape, Vec2 scenePoint) {
    int x = 0, y = 0;
    shape.pixel(scenePoint, x, y);
    return shot.getPixel(x, y);
}

// True where a picture is opaque and the same colour all around (x, y), so that scaling it to any frame
// shows that colour there.
bool flatAround(const engine::Image& picture, int x, int y, int radius = 3) {
    if (x < radius || y < radius || x + radius >= picture.getWidth() || y + radius >= picture.getHeight()) return false;
    const Color4B centre = picture.getPixel(x, y);
    if (centre.a != 255) return false;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const Color4B near = picture.getPixel(x + dx, y + dy);
            if (near.a != 255 || difference(near, centre) > 6) return false;
        }
    }
    return true;
}

Color4B over(Color4B top, Color4B under) {
    const float a = top.a / 255.0f;
    auto mix = [a](uint8_t t, uint8_t u) { return static_cast<uint8_t>(t * a + u * (1 - a) + 0.5f); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

struct Road {
    const char* name;
    int width;
    int height;
    int dog;
};

class PlayThroughTest : public ::testing::TestWithParam<Road> {
protected:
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
                    stainFlat = difference(dirt->getPixel(x + d, y), stain) <= 6 &&
                                difference(dirt->getPixel(x, y + d), stain) <= 6;
                }
                const Color4B stained = over(stain, coat->getPixel(x, y));
                if (!stainFlat || difference(stained, coat->getPixel(x, y)) < 60) continue;
                const Vec2 point = road.dogPoint({x + 0.5f, static_cast<float>(coat->getHeight() - y) - 0.5f});
                const Color4B seen = shown(shot, road.shape(), point);
                if (difference(seen, stained) <= 15) {
                    ++dirty;
                } else if (difference(seen, coat->getPixel(x, y)) <= 15) {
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
            // The middle half of the picture, both ways.
            const float halfWidth = outfit[index].picture->getWidth() / 4.0f;
            const float halfHeight = outfit[index].picture->getHeight() / 4.0f;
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
                    same += difference(shown(shot, road.shape(), road.dogPoint(inDog)),
                                       outfit[index].picture->getPixel(x, y)) <= 12;
                }
            }
            EXPECT_GT(compared, 3) << "category " << index + 1;
            EXPECT_EQ(same, compared) << "category " << index + 1;
        }
    }

    GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

TEST_P(PlayThroughTest, TheWholeRoadTwice) {
    const ScreenShape screen = shape();
    const PlayThrough first(screen, GetParam().dog, "first-");
    const PlayThrough again(screen, GetParam().dog);
    const std::string toHome = first.listToHome() + "counts\n";
    const auto road = [&toHome](const PlayThrough& leg) {
        return leg.homeToSpa() + leg.spaToDress() + leg.dressOneOfEach() + toHome;
    };
    ASSERT_EQ(game.play(first.launch() + "counts\n" + road(first) + road(again), screen.frameOption()),
              0)
        << game.errors();
    EXPECT_EQ(game.errors().find("[error]"), std::string::npos) << game.errors();

    // The screens, in order, twice.
    std::vector<std::string> scenes;
    for (const std::string& line : game.traced("scene")) scenes.push_back(line.substr(line.find("\"name\"")));
    const std::vector<std::string> round = {R"("name":"Select"})", R"("name":"Spa"})", R"("name":"Dress"})",
                                            R"("name":"Home"})"};
    std::vector<std::string> expected = {R"("name":"Home"})"};
    for (int time = 0; time < 2; ++time) expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(scenes, expected) << game.trace();

    // Each screen's music, the bark of the dog picked, and home's question.
    EXPECT_EQ(game.traced("music", "\"file\":\"spa_bgm.mp3\",\"loop\":true").size(), 4u);
    EXPECT_EQ(game.traced("effect", "starts_flash.mp3").size(), 10u) << "five items a round";
    EXPECT_EQ(game.traced("music", "\"file\":\"play_bgm.mp3\",\"loop\":true").size(), 5u);
    EXPECT_EQ(game.traced("effect", "\"file\":\"sound/button_play.mp3\"").size(), 2u);
    EXPECT_EQ(game.traced("effect", "select_filtericon8.mp3").size(), 2u);
    EXPECT_GE(game.traced("effect", "animal_dog4_tavo.mp3").size(), 2u);

    // Only a first launch stores anything: the two defaults, flushed once.
    const std::vector<std::string> settings = game.traced("setting");
    ASSERT_EQ(settings.size(), 2u) << game.trace();
    EXPECT_NE(settings[0].find("kIs_Loaded"), std::string::npos);
    EXPECT_NE(settings[1].find("\"kIs_Sound\",\"value\":true"), std::string::npos);
    EXPECT_EQ(game.traced("flush").size(), 1u);

    // Back home after each round, the engine holds what it held after the first.
    const std::vector<std::string> counts = game.traced("counts");
    ASSERT_EQ(counts.size(), 3u);
    const auto figures = [](const std::string& line) { return line.substr(line.find("\"ev\"")); };
    EXPECT_EQ(figures(counts[1]), figures(counts[2]));

    RefPtr<engine::Image> home = game.shot("first-home.png");
    RefPtr<engine::Image> spa = game.shot("first-spa.png");
    ASSERT_TRUE(home && spa);
    EXPECT_EQ(home->getWidth(), screen.widthPixels());
    EXPECT_EQ(home->getHeight(), screen.heightPixels());

    int dirty = 0, clean = 0, neither = 0;
    countDirt(*spa, first, dirty, clean, neither);
    EXPECT_GT(dirty, 20) << "the dog arrives dirty";
    EXPECT_EQ(clean + neither, 0) << clean << " clean, " << neither << " neither, of " << dirty + clean + neither;

    RefPtr<engine::Image> dressed = game.shot("first-dressed.png");
    ASSERT_TRUE(dressed);
    expectOutfit(*dressed, first);
}

const Road kRoads[] = {
    {"Dog1At640x960", 640, 960, 1},    {"Dog2At640x960", 640, 960, 2},    {"Dog1At1080x1920", 1080, 1920, 1},
    {"Dog2At1080x1920", 1080, 1920, 2}, {"Dog1At1080x2400", 1080, 2400, 1}, {"Dog2At1080x2400", 1080, 2400, 2},
    {"Dog1At768x1024", 768, 1024, 1},  {"Dog2At768x1024", 768, 1024, 2},
};

INSTANTIATE_TEST_SUITE_P(EveryShape, PlayThroughTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
