// What the player sees of the dog's face and tail under the spa's coat layers: shut eyes as muddy or wet as
// the face round them, and a tail that is dirty, wet or soapy with the body and turns its coat as it wags.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "scenes/Spa.h"
#include "tests/game/scenes/SpaFixture.h"

namespace {

using engine::Color4B;
using engine::Vec2;

engine::RefPtr<engine::Image> picture(const std::string& name) {
    engine::RefPtr<engine::Image> image = engine::Image::createWithFile("sd/" + name);
    if (!image) ADD_FAILURE() << "cannot decode " << name;
    return image;
}

// `top` (straight alpha) laid over the opaque colour `under`.
Color4B over(Color4B top, Color4B under) {
    const float a = top.a / 255.0f;
    auto mix = [a](uint8_t t, uint8_t u) { return static_cast<uint8_t>(std::lround(t * a + u * (1 - a))); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

int difference(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class SpaCoatLookTest : public gametest::SpaFixture {
protected:
    // A pixel (x, y from the top) of a picture drawn by `sprite`, in world space.
    static Vec2 onPicture(engine::Node* sprite, int x, int y) {
        return sprite->convertToWorldSpace(Vec2(x + 0.5f, sprite->getContentSize().height - 0.5f - y));
    }
    // Whether the dog's body picture covers a world point: the tail behind it does not show there.
    bool onBody(const engine::Image& dog, Vec2 world) const {
        const Vec2 p = spa->getModelSprite()->convertToNodeSpace(world);
        const int x = static_cast<int>(p.x), y = dog.getHeight() - 1 - static_cast<int>(p.y);
        return x >= 0 && y >= 0 && x < dog.getWidth() && y < dog.getHeight() && dog.getPixel(x, y).a > 0;
    }
    void stepUntilTheTailRests() {
        for (int i = 0; i < 200 && spa->getTailSprite()->getNumberOfRunningActions() > 0; ++i) step();
        ASSERT_EQ(spa->getTailSprite()->getNumberOfRunningActions(), 0u);
        step();
    }
};

// While a tool is held the eyes are shut: the lids show the dirt, and after the shower the water, that lies
// on the face round them.
TEST_F(SpaCoatLookTest, TheShutEyesWearTheCoatOfTheFace) {
    struct Case {
        int model;
        int stepsDone;  // 0: dirty; 1: showered, so also wet
        std::vector<std::string> layers;  // coat pictures on the face, bottom first
    };
    const Case cases[] = {
        {1, 0, {"spa/dirty_1.png"}},
        {2, 0, {"spa/dirty_2.png"}},
        {1, 1, {"spa/dirty_1.png", "spa/water_1.png"}},
        {2, 1, {"spa/dirty_2.png", "spa/water_2.png"}},
    };
    // The closed eyes' centre on each dog, from the dog picture's top-left corner in pixels, and the eye
    // centres within the closed-eyes picture (150 x 60).
    const int eyesAt[][2] = {{255, 712 - 587}, {259, 712 - 581}};
    const float eyeHalfGap[] = {38, 37.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dog " << c.model << " after " << c.stepsDone << " steps");
        openSpa(c.model);
        completeSteps(c.stepsDone);
        pickUp();
        ASSERT_TRUE(spa->getCloseEyesSprite()->isVisible());
        step();

        engine::RefPtr<engine::Image> lids = picture("common/close_eyes_" + std::to_string(c.model) + ".png");
        std::vector<engine::RefPtr<engine::Image>> coats;
        for (const std::string& layer : c.layers) coats.push_back(picture(layer));
        const int left = eyesAt[c.model - 1][0] - 75, top = eyesAt[c.model - 1][1] - 30;
        int checked = 0, muddy = 0;
        for (float side : {-1.0f, 1.0f}) {
            const int ex = static_cast<int>(75 + side * eyeHalfGap[c.model - 1]);
            // above the closed line, on the lid itself
            for (Vec2 offset : {Vec2(0, -14), Vec2(-9, -11), Vec2(9, -11), Vec2(0, -19)}) {
                const int x = ex + static_cast<int>(offset.x), y = 30 + static_cast<int>(offset.y);
                const Color4B lid = lids->getPixel(x, y);
                ASSERT_EQ(lid.a, 255) << "not on the lid: " << x << "," << y;
                Color4B expected = lid;
                for (auto& coat : coats) expected = over(coat->getPixel(left + x, top + y), expected);
                const Color4B seen = pixelAt(onDog(Vec2(left + x + 0.5f, 711.5f - (top + y))));
                EXPECT_LE(difference(seen, expected), 6) << "lid pixel " << x << "," << y;
                ++checked;
                muddy += difference(expected, lid) >= 20 ? 1 : 0;
            }
        }
        // dog 2's left lid is a brown patch, on which the mud shows little
        EXPECT_GE(muddy, checked / 2) << "lid pixels the coat leaves looking clean";
    }
}

// The tail at rest, where it shows beside the body, through the grooming: dirty from the start, wet, soapy
// and foamy over the dirt as the body is, clean of dirt and foam after the rinse, dry after the towel.
TEST_F(SpaCoatLookTest, TheTailIsGroomedWithTheBody) {
    const std::vector<std::vector<std::string>> layersAfterSteps = {
        {"dirty"}, {"dirty", "water"}, {"dirty", "showergel"}, {"dirty", "bubbles"}, {"water"}, {},
    };
    for (int model : {1, 2}) {
        const std::string id = std::to_string(model);
        engine::RefPtr<engine::Image> tail = picture("common/tail_" + id + "_1.png");
        engine::RefPtr<engine::Image> dog = picture("common/model_" + id + ".png");
        openSpa(model);
        for (size_t steps = 0; steps < layersAfterSteps.size(); ++steps) {
            SCOPED_TRACE(::testing::Message() << "dog " << model << " after " << steps << " steps");
            if (steps > 0) completeSteps(1);
            stepUntilTheTailRests();
            std::vector<engine::RefPtr<engine::Image>> coats;
            for (const std::string& layer : layersAfterSteps[steps]) coats.push_back(picture("spa/tail_" + layer + "_" + id + ".png"));
            // The tail's picture may sit half a pixel off the frame's: judge it where it is even across its
            // neighbours, so that the filtering between them cannot tell.
            auto looks = [&](int x, int y) {
                Color4B colour = tail->getPixel(x, y);
                for (auto& coat : coats) colour = over(coat->getPixel(x, y), colour);
                return colour;
            };
            int checked = 0, unlike = 0;
            for (int y = 1; y < tail->getHeight() - 1; y += 3) {
                for (int x = 1; x < tail->getWidth() - 1; x += 3) {
                    const Vec2 world = onPicture(spa->getTailSprite(), x, y);
                    if (tail->getPixel(x, y).a != 255 || onBody(*dog, world)) continue;
                    const Color4B expected = looks(x, y);
                    bool even = true;
                    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                        even = even && tail->getPixel(x + dx, y + dy).a == 255 && difference(looks(x + dx, y + dy), expected) <= 8;
                    if (!even) continue;
                    ++checked;
                    unlike += difference(pixelAt(world), expected) > 8 ? 1 : 0;
                }
            }
            ASSERT_GT(checked, 40) << "too little of the tail shows beside the body to judge it";
            EXPECT_LE(unlike, checked / 50) << "of " << checked << " tail pixels unlike the tail in this coat";
        }
    }
}

// Mid-wag the mud turns with the tail: it covers the swung tail and is nowhere the resting tail was.
TEST_F(SpaCoatLookTest, TheTailsCoatTurnsWithTheTail) {
    for (int model : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "dog " << model);
        const std::string id = std::to_string(model);
        openSpa(model);
        engine::Sprite* tail = spa->getTailSprite();
        engine::Texture2D* swung = engine::TextureCache::getInstance().addImage("common/tail_" + id + "_2.png");
        for (int i = 0; i < 300 && tail->getTexture() != swung; ++i) step();
        ASSERT_EQ(tail->getTexture(), swung);
        step(3);
        ASSERT_EQ(tail->getTexture(), swung);
        std::vector<Color4B> muddy;
        engine::RefPtr<engine::Image> swungTail = picture("common/tail_" + id + "_2.png");
        engine::RefPtr<engine::Image> restingTail = picture("common/tail_" + id + "_1.png");
        engine::RefPtr<engine::Image> dog = picture("common/model_" + id + ".png");
        std::vector<Vec2> onSwung, onlyWhereItRested;
        for (int y = 0; y < swungTail->getHeight(); y += 2) {
            for (int x = 0; x < swungTail->getWidth(); x += 2) {
                const Vec2 world = onPicture(tail, x, y);
                if (onBody(*dog, world)) continue;
                if (swungTail->getPixel(x, y).a == 255) onSwung.push_back(world);
                // clear of the swung tail's soft edge by a few pixels
                bool nearSwung = false;
                for (int d = -4; d <= 4 && !nearSwung; d += 4)
                    for (int e = -4; e <= 4 && !nearSwung; e += 4)
                        nearSwung = x + d >= 0 && y + e >= 0 && x + d < swungTail->getWidth() &&
                                    y + e < swungTail->getHeight() && swungTail->getPixel(x + d, y + e).a > 0;
                if (restingTail->getPixel(x, y).a == 255 && !nearSwung) onlyWhereItRested.push_back(world);
            }
        }
        ASSERT_GT(onSwung.size(), 30u);
        ASSERT_GT(onlyWhereItRested.size(), 30u);
        std::vector<Color4B> withCoat, withoutCoat;
        for (const std::vector<Vec2>* points : {&onSwung, &onlyWhereItRested})
            for (Vec2 p : *points) withCoat.push_back(pixelAt(p));
        spa->getTailCoat(Spa::kTailDirt)->setVisible(false);
        step();
        ASSERT_EQ(tail->getTexture(), swung);
        for (const std::vector<Vec2>* points : {&onSwung, &onlyWhereItRested})
            for (Vec2 p : *points) withoutCoat.push_back(pixelAt(p));
        int changedOnSwung = 0, changedWhereItRested = 0;
        for (size_t i = 0; i < withCoat.size(); ++i) {
            const bool changed = difference(withCoat[i], withoutCoat[i]) > 8;
            (i < onSwung.size() ? changedOnSwung : changedWhereItRested) += changed ? 1 : 0;
        }
        EXPECT_GE(changedOnSwung, static_cast<int>(onSwung.size() * 3 / 4)) << "of " << onSwung.size()
                                                                              << " pixels of the swung tail are muddy";
        EXPECT_EQ(changedWhereItRested, 0) << "pixels of mud left where the tail was at rest";
    }
}

}  // namespace
