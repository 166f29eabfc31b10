// Every screen as a child sees it on today's phones and tablets and in a landscape window: on home the
// play button leaves both dogs' faces clear; in the spa, dress-up and show the dog stands on its floor
// (the ground between its paws is the floor, not the wall behind it), its face clear of the bars, and
// the shelf or the buttons stand just in front of it. Read back from the real program's screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/GameInstallation.h"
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
using testsupport::clearAround;
using testsupport::colourDistance;
using testsupport::flatAround;
using testsupport::over;
using testsupport::shown;

RefPtr<engine::Image> asset(const std::string& name) {
    RefPtr<engine::Image> image = engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/" + name);
    EXPECT_TRUE(image) << name;
    return image;
}

// A picture's pixel box, from its top-left corner.
struct Box {
    int left, top, right, bottom;
};

// Where a picture drawn on the screen shows its pixel (x, y): a scene point.
using Placement = std::function<Vec2(int x, int y)>;

// A picture centred on a scene point, at one design unit a pixel.
Placement centredOn(const engine::Image& picture, Vec2 centre) {
    const float halfWidth = picture.getWidth() / 2.0f, halfHeight = picture.getHeight() / 2.0f;
    return [=](int x, int y) { return centre + Vec2(x + 0.5f - halfWidth, halfHeight - y - 0.5f); };
}

// "R,G,B", for a failure's message.
std::string text(Color4B colour) {
    return std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
}

struct Shown {
    int compared = 0;
    int same = 0;
    std::string firstMissed;  // where the first pixel not shown is, and what is shown there
};

// What a picture shows at its pixel (x, y); false where the test does not look.
using Expected = std::function<bool(int x, int y, Color4B& colour)>;

// The picture's own colour where it is flat and opaque, so that the screen shows that colour at any scale.
Expected flatPixels(const engine::Image& picture) {
    return [&picture](int x, int y, Color4B& colour) {
        if (!flatAround(picture, x, y, 2)) return false;
        colour = picture.getPixel(x, y);
        return true;
    };
}

// Within `box` of a picture placed by `at`, how many of its pixels the screenshot shows as expected.
Shown shownOf(const engine::Image& shot, const ScreenShape& shape, const Expected& expected, const Placement& at, Box box) {
    Shown shown;
    for (int y = box.top; y <= box.bottom; y += 4) {
        for (int x = box.left; x <= box.right; x += 4) {
            Color4B colour;
            if (!expected(x, y, colour)) continue;
            ++shown.compared;
            const Color4B seen = testsupport::shown(shot, shape, at(x, y));
            if (colourDistance(seen, colour) <= 30) {
                ++shown.same;
            } else if (shown.firstMissed.empty()) {
                shown.firstMissed = "picture pixel " + std::to_string(x) + ", " + std::to_string(y) + " shows " + text(seen);
            }
        }
    }
    return shown;
}

// All compared and enough of them.
::testing::AssertionResult allShown(const Shown& shown, int atLeast) {
    if (shown.compared >= atLeast && shown.same == shown.compared) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failed = ::testing::AssertionFailure();
    failed << shown.same << " of " << shown.compared << " shown (at least " << atLeast << " wanted)";
    if (!shown.firstMissed.empty()) failed << "; " << shown.firstMissed;
    return failed;
}

Box whole(const engine::Image& picture) { return {0, 0, picture.getWidth() - 1, picture.getHeight() - 1}; }

struct Shape {
    const char* name;
    int width;
    int height;
    int dog;
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

// The dog picture is 394 x 712, its paws on its bottom row; its face, from the top-left corner, lies in
// this box, and a blink's closed eyes (150 x 60, centred 124.5 below the top) cover the middle of it.
constexpr int kDogHeight = 712;
constexpr Box kDogFace{150, 50, 360, 230};
constexpr Box kBlink{180, 94, 330, 155};
// Each tail hangs from its root (in the dog, from its lower-left corner), its picture centred there.
const Vec2 kTailRoot[] = {{249, 86}, {79.5f, 189}};

// What the child sees between the dog's paws, as the art draws it: the floor's colours (a few of its
// pixels show its pattern, a tile's edge or the rug's ring; on a floating dog none would show the floor).
struct Floor {
    const char* shot;
    const char* what;
    std::vector<Color4B> colours;
};
const Floor kFloors[] = {
    {"spa", "the bathroom's tiled floor", {{0x9f, 0xd6, 0xee, 255}}},
    {"dress", "the lilac rug", {{0xb7, 0x9c, 0xff, 255}}},
    {"show-1", "the stage's boards in the spotlight, and their back edge", {{0xd3, 0xa0, 0x5f, 255}, {0xbe, 0x86, 0x47, 255}}},
    {"show-2", "the park's grass", {{0x8f, 0xdc, 0x7e, 255}}},
    {"show-3", "the beach's sand", {{0xff, 0xe1, 0xa1, 255}}},
    {"show-4", "the hill under the stars", {{0x3e, 0x5a, 0xa8, 255}}},
};
// Of the points between the paws, at least this share shows the floor's colours.
constexpr float kFloorShare = 0.9f;

class ScreenShapesTest : public ::testing::TestWithParam<Shape> {
protected:
    PlayThrough road() const { return PlayThrough(ScreenShape(GetParam().width, GetParam().height), GetParam().dog, "s-"); }

    RefPtr<engine::Image> shot(const std::string& name) const { return game.shot("s-" + name + ".png"); }

    // The dog picture's pixel (x, y) from its top-left corner, on the screen.
    Placement onDog(const PlayThrough& at) const {
        return [at](int x, int y) { return at.dogPoint({x + 0.5f, kDogHeight - y - 0.5f}); };
    }

    // The points between and beside the paws, a few units above the bottom row, where neither the dog nor
    // any frame of its wagging tail is drawn.
    std::vector<Vec2> betweenThePaws(const PlayThrough& at) const {
        const std::string id = std::to_string(at.dog());
        RefPtr<engine::Image> dog = asset("common/model_" + id + ".png");
        std::vector<RefPtr<engine::Image>> tail;
        for (int frame = 1; frame <= 4; ++frame) tail.push_back(asset("common/tail_" + id + "_" + std::to_string(frame) + ".png"));
        std::vector<Vec2> points;
        if (!dog) return points;
        const Vec2 root = kTailRoot[at.dog() - 1];
        for (int y = kDogHeight - 9; y <= kDogHeight - 4; y += 5) {
            for (int x = 3; x < dog->getWidth() - 3; ++x) {
                if (!clearAround(*dog, x, y, 2)) continue;
                bool underTail = false;
                for (const RefPtr<engine::Image>& frame : tail) {
                    // The tail picture's pixel over this one of the dog, and its neighbours.
                    const int tx = static_cast<int>(std::floor(x + 0.5f - root.x + frame->getWidth() / 2.0f));
                    const int ty = static_cast<int>(std::floor(frame->getHeight() / 2.0f - (kDogHeight - y - 0.5f - root.y)));
                    for (int d = -3; d <= 3 && !underTail; ++d) {
                        const int fx = tx + d, fy = ty + d;
                        underTail = fx >= 0 && fy >= 0 && fx < frame->getWidth() && fy < frame->getHeight() &&
                                    frame->getPixel(fx, fy).a > 0;
                    }
                }
                if (!underTail) points.push_back(onDog(at)(x, y));
            }
        }
        return points;
    }

    GameInstallation game{PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR};
};

TEST_P(ScreenShapesTest, EachDogStandsOnItsFloorWithItsShelfByItAndNoButtonOnAFace) {
    const PlayThrough at = road();
    const ScreenShape& shape = at.shape();
    const std::string script = at.launch() + at.homeToSpa() + at.spaToDress() + at.shot("dress") + at.dressToShow() +
                               at.everyBackground();
    ASSERT_EQ(game.play(script, shape.frameOption()), 0) << game.errors();
    EXPECT_EQ(game.errors().find("[error]"), std::string::npos) << game.errors();

    // Home: both faces of the dogs' picture (460 x 460, centred on the meadow at (280, 480)) show, and so
    // does the whole play button (220 x 220 at (320, 320)) below them.
    RefPtr<engine::Image> home = shot("home");
    RefPtr<engine::Image> dogs = asset("home/home_dog.png");
    RefPtr<engine::Image> play = asset("home/play.png");
    ASSERT_TRUE(home && dogs && play);
    EXPECT_EQ(home->getWidth(), shape.widthPixels());
    EXPECT_EQ(home->getHeight(), shape.heightPixels());
    const Placement onHome = centredOn(*dogs, shape.scene({280, 480}));
    for (const Box& face : {Box{101, 40, 231, 152}, Box{307, 57, 433, 165}}) {
        SCOPED_TRACE(::testing::Message() << "the face at " << face.left << ", " << face.top);
        EXPECT_TRUE(allShown(shownOf(*home, shape, flatPixels(*dogs), onHome, face), 40));
    }
    EXPECT_TRUE(allShown(shownOf(*home, shape, flatPixels(*play), centredOn(*play, shape.scene({320, 320})), whole(*play)), 100))
        << "play";

    const std::string id = std::to_string(at.dog());
    RefPtr<engine::Image> coat = asset("common/model_" + id + ".png");
    RefPtr<engine::Image> dirt = asset("spa/dirty_" + id + ".png");
    ASSERT_TRUE(coat && dirt);
    const std::vector<Vec2> ground = betweenThePaws(at);
    ASSERT_GT(ground.size(), 20u);
    for (const Floor& floor : kFloors) {
        SCOPED_TRACE(::testing::Message() << floor.shot << ", " << floor.what);
        RefPtr<engine::Image> seen = shot(floor.shot);
        ASSERT_TRUE(seen);
        int onFloor = 0;
        std::string firstMissed;
        for (Vec2 point : ground) {
            const Color4B there = shown(*seen, shape, point);
            if (std::any_of(floor.colours.begin(), floor.colours.end(), [&](Color4B c) { return colourDistance(there, c) <= 40; })) {
                ++onFloor;
            } else if (firstMissed.empty()) {
                firstMissed = "at " + std::to_string(point.x) + ", " + std::to_string(point.y) + ": " + text(there);
            }
        }
        EXPECT_GE(onFloor, kFloorShare * static_cast<float>(ground.size()))
            << onFloor << " of " << ground.size() << " on the floor; the first not " << firstMissed;

        // The face is in view, neither under a bar nor under a button (in the spa where no dirt lies
        // on it, which the child washes off; never where a blink may be).
        const bool spa = std::string(floor.shot) == "spa";
        const Expected face = [&](int x, int y, Color4B& colour) {
            if (x >= kBlink.left && x <= kBlink.right && y >= kBlink.top && y <= kBlink.bottom) return false;
            if (!flatAround(*coat, x, y, 2)) return false;
            colour = coat->getPixel(x, y);
            if (!spa) return true;
            // In the spa the face is still dirty: the stain over the coat, where the stain is even.
            const Color4B stain = dirt->getPixel(x, y);
            for (const Color4B near : {dirt->getPixel(x - 3, y), dirt->getPixel(x + 3, y), dirt->getPixel(x, y - 3),
                                       dirt->getPixel(x, y + 3)}) {
                if (colourDistance(near, stain) > 8 || std::abs(near.a - stain.a) > 4) return false;
            }
            colour = over(stain, colour);
            return true;
        };
        EXPECT_TRUE(allShown(shownOf(*seen, shape, face, onDog(at), kDogFace), 40)) << "the face";
    }

    // The shelf by the dog: the first tool stands on the spa's table and the first category on the dress
    // shelf, each just in front of the paws and shown where the road reaches for it; so do the show's
    // buttons on the stage.
    const float paws = at.dogPoint({0, 0}).y;
    struct Front {
        const char* shot;
        const char* picture;
        Vec2 centre;
    };
    for (const Front& front : {Front{"spa", "spa/icon_1.png", at.toolIcon()}, Front{"dress", "dress/icon_1.png", at.dressCategory(1)},
                               Front{"show-1", "show/btn_home.png", at.showHome()},
                               Front{"show-1", "show/btn_photo.png", at.showPhoto()}}) {
        SCOPED_TRACE(::testing::Message() << front.shot << ", " << front.picture);
        RefPtr<engine::Image> seen = shot(front.shot);
        RefPtr<engine::Image> picture = asset(front.picture);
        ASSERT_TRUE(seen && picture);
        EXPECT_TRUE(allShown(shownOf(*seen, shape, flatPixels(*picture), centredOn(*picture, front.centre), whole(*picture)), 40));
        const float top = front.centre.y + picture->getHeight() / 2.0f;
        EXPECT_LT(top, paws);
        EXPECT_GT(top, paws - 60) << "just in front of the paws, not far below them";
    }
}

// The design's own shape and a 4:3 tablet; phones of 20:9 and 19.5:9 (a 390 x 844 phone at a pixel ratio
// of 3); a 4:3 tablet at a pixel ratio of 2, and a landscape window, which shows an upright frame of the
// design's shape between bands. The two dogs take turns.
const Shape kShapes[] = {
    {"At640x960", 640, 960, 1},     {"At768x1024", 768, 1024, 2},      {"At1080x2400", 1080, 2400, 1},
    {"At1170x2532", 1170, 2532, 2}, {"At1536x2048", 1536, 2048, 1},    {"InAWindowOf1920x1080", 1920, 1080, 2},
};

INSTANTIATE_TEST_SUITE_P(EveryShape, ScreenShapesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
