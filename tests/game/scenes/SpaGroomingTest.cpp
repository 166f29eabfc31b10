#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Menu.h"
#include "scenes/Spa.h"
#include "tests/game/scenes/SpaFixture.h"
#include "ui/DialogLayer.h"
#include "ui/DotLayer.h"

namespace {

using engine::Vec2;
using gametest::compareCanvas;
using gametest::paintedPixels;

class SpaGroomingTest : public gametest::SpaFixture {
protected:
    // Logic only: a small frame of the design's shape draws fast and keeps every position.
    void openSmall(int model = 1) { openSpa(model, 320, 480); }

    // Looks at direct children of the screen only; particles nested deeper would not be counted.
    std::vector<engine::ParticleSystem*> particlesOnScreen() const {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : spa->getChildren()) {
            if (auto* particles = dynamic_cast<engine::ParticleSystem*>(child)) found.push_back(particles);
        }
        return found;
    }
    // Tests compare the returned pointer with a sprite's texture, which relies on the cache giving
    // one texture per file. Names go without the "sd/" that the Image loads below carry.
    engine::Texture2D* picture(const std::string& name) const {
        return engine::TextureCache::getInstance().addImage(name);
    }
    // Pictures in the dog's hand among the screen's children.
    int toolPicturesOnScreen() const {
        int count = 0;
        for (engine::Node* child : spa->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // A tool picture is recognised by sharing the texture of the tool picked up last, so a
            // tool must have been picked up before. The null check keeps sprites without a texture
            // from matching.
            if (sprite && sprite->getTexture() && sprite->getTexture() == spa->getSelTool()->getTexture()) ++count;
        }
        return count;
    }
    engine::Node* nextButton() const {
        return spa->getChildByTag(ParentScene::kTagRightBar)->getChildByTag(ParentScene::kTagNext);
    }
    Vec2 barButton(int tag) const {
        engine::Node* button = spa->getChildByTag(ParentScene::kTagRightBar)->getChildByTag(tag);
        // The button's position is in the bar's space, so its parent does the conversion to the
        // world point a tap needs.
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }
    DialogLayer* dialog() const {
        for (engine::Node* child : spa->getChildren()) {
            if (auto* found = dynamic_cast<DialogLayer*>(child)) return found;
        }
        return nullptr;
    }
    // Needs an open dialog. The extra frame lets the answer take effect, so callers can check at
    // once that the dialog is gone or another scene runs.
    void answer(int buttonTag) {
        engine::Node* button = dialog()->getButtonMenu()->getChildByTag(buttonTag);
        tap(button->getParent()->convertToWorldSpace(button->getPosition()));
        step();
    }
};

// The dog seen as layers of pictures over one another, bottom first: what the frame must show at a
// pixel of the dog picture (x, y from its top-left), the bottom picture opaque there.
engine::Color4B composite(const std::vector<engine::Image*>& layers, int x, int y) {
    float r = 0, g = 0, b = 0;
    for (engine::Image* layer : layers) {
        const engine::Color4B c = layer->getPixel(x, y);
        const float a = c.a / 255.0f;
        // Each layer covers what lies below by its alpha: 200 at alpha 51 (0.2) over 100 gives 40
        // + 80 = 120. Colours here are not premultiplied, unlike in compareCanvas.
        r = c.r * a + r * (1 - a);
        g = c.g * a + g * (1 - a);
        b = c.b * a + b * (1 - a);
    }
    // The cast cuts off decimals, so adding a half rounds to the nearest value.
    return engine::Color4B{static_cast<uint8_t>(r + 0.5f), static_cast<uint8_t>(g + 0.5f),
                           static_cast<uint8_t>(b + 0.5f), 255};
}

// Well-stained pixels of the dog picture, where the picture itself is opaque.
std::vector<std::pair<int, int>> stainedPixels(engine::Image* dirt, engine::Image* dog) {
    std::vector<std::pair<int, int>> found;
    // A grid of 35 rows by 25 columns, 875 samples at most, is enough to spot leftover dirt
    // without reading each pixel.
    for (int y = 250; y < 700; y += 13) {
        for (int x = 40; x < 354; x += 13) {
            // Alpha above 200 picks stains strong enough to be noticed if they stayed. The dog has
            // to be fully opaque there because composite works out no background behind it.
            if (dirt->getPixel(x, y).a > 200 && dog->getPixel(x, y).a == 255) found.emplace_back(x, y);
        }
    }
    return found;
}

// The parameter is the model number, which selects the dog and the names of its pictures.
class SpaFullGroomingTest : public SpaGroomingTest, public ::testing::WithParamInterface<int> {};

TEST_P(SpaFullGroomingTest, TheDogIsGroomedFromDirtyToCleanDryAndPerfumed) {
    const int model = GetParam();
    {
        // The default 640 x 960 frame maps one design unit to one pixel, which the pixel
        // comparisons below need.
        openSpa(model);
        const std::string id = std::to_string(model);
        engine::RefPtr<engine::Image> dirt = engine::Image::createWithFile("sd/spa/dirty_" + id + ".png");
        engine::RefPtr<engine::Image> dry = engine::Image::createWithFile("sd/common/model_" + id + ".png");
        engine::RefPtr<engine::Image> wet = engine::Image::createWithFile("sd/spa/model_wet_" + id + ".png");
        engine::RefPtr<engine::Image> water = engine::Image::createWithFile("sd/spa/water_" + id + ".png");
        ASSERT_TRUE(dirt && dry && wet && water);
        const auto stains = stainedPixels(dirt, dry);
        // With no stains to look at, the comparisons below would pass without checking anything.
        ASSERT_GT(stains.size(), 20u);
        // Picture rows count from the top and the dog's space from the bottom: row 0 is at y
        // 711.5, row 250 at 461.5. The halves aim at the middle of a pixel.
        auto seenAt = [this](int x, int y) { return pixelAt(onDog(Vec2(x + 0.5f, 711.5f - y))); };
        auto expectDogShows = [&](const std::vector<engine::Image*>& layers, const char* what) {
            int wrong = 0;
            for (auto [x, y] : stains) {
                const engine::Color4B seen = seenAt(x, y), want = composite(layers, x, y);
                // The three channel differences are summed: 3 + 3 + 3 = 9 still passes as blending
                // error, 4 + 3 + 3 = 10 counts as wrong.
                wrong += std::abs(seen.r - want.r) + std::abs(seen.g - want.g) + std::abs(seen.b - want.b) > 9;
            }
            EXPECT_EQ(wrong, 0) << what << ": of " << stains.size() << " stained pixels";
        };

        // 1, shower: all the water shows and the dog is wet, even where the shower never went.
        completeSteps(1);
        EXPECT_EQ(spa->getModelSprite()->getTexture(), picture("spa/model_wet_" + id + ".png"));
        EXPECT_EQ(compareCanvas(spa->getWaterScribble(), "sd/spa/water_" + id + ".png").differing, 0);
        // 2, shampoo, and 3, bath flower: lather on, then foam.
        completeSteps(1);
        EXPECT_FALSE(spa->getWaterScribble()->isVisible());
        // The finger crosses just the check points, so the lather has no exact shape to compare;
        // the threshold shows that a real area was painted.
        EXPECT_GT(paintedPixels(spa->getShowergelScribble()), 1000);
        completeSteps(1);
        EXPECT_FALSE(spa->getShowergelScribble()->isVisible());
        EXPECT_GT(paintedPixels(spa->getBubblesScribble()), 1000);
        // 4, rinse: dirt and foam gone, the water fading in over a second.
        completeSteps(1);
        EXPECT_FALSE(spa->getDirtyScribble()->isVisible());
        EXPECT_FALSE(spa->getBubblesScribble()->isVisible());
        EXPECT_TRUE(spa->getWaterScribble()->isVisible());
        // The shelf's scroll inside completeSteps has used up part of the fade, so the opacity is
        // strictly between its ends here, and 0.7 s more completes it.
        EXPECT_GT(spa->getWaterScribble()->getOpacity(), 0);
        EXPECT_LT(spa->getWaterScribble()->getOpacity(), 255);
        stepSeconds(0.7);
        EXPECT_EQ(spa->getWaterScribble()->getOpacity(), 255);
        // Bottom layer first: the wet dog, then the water over it. Remaining dirt or foam would
        // change these stained pixels.
        expectDogShows({wet, water}, "rinsed: the wet dog under its water, no dirt");
        // 5, towel, and 6, dryer: the clean dry dog.
        completeSteps(2);
        EXPECT_FALSE(spa->getWaterScribble()->isVisible());
        EXPECT_EQ(spa->getModelSprite()->getTexture(), picture("common/model_" + id + ".png"));
        expectDogShows({dry}, "dried: the dog's own picture");
        // 7, colour spray: finished.
        EXPECT_EQ(spa->getStepCount(), 6);
        EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 6);
        completeSteps(1);
        EXPECT_EQ(spa->getStepCount(), 7);
        EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 6) << "no page after the spray: the shelf stays";
        EXPECT_EQ(spa->getDotLayer()->getCurPage(), 7);
    }
}

// Both dogs run the same steps, each against its own dirt, dry, wet and water pictures.
INSTANTIATE_TEST_SUITE_P(BothDogs, SpaFullGroomingTest, ::testing::Values(1, 2));

TEST_F(SpaGroomingTest, AStepNeedsFourCheckPointsCountedAcrossHolds) {
    openSmall();
    groomOver(1, 3);
    // The count outlives the release, which lets a child finish a step in several short holds.
    EXPECT_EQ(spa->getCheckCount(), 3);
    EXPECT_EQ(spa->getStepCount(), 0);
    EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 0);
    EXPECT_NE(spa->getModelSprite()->getTexture(), picture("spa/model_wet_1.png"));
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u) << "the bark at every release";

    // Point 3 was counted in the first hold and adds nothing, so 3 + 1 makes the four that finish
    // the step.
    groomOver(3, 4);  // point 3 again, and a new one
    EXPECT_EQ(spa->getStepCount(), 1);
    EXPECT_EQ(spa->getCheckCount(), 0);
    EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 1);
    // The dots count from 1 and the shelf pages from 0, so dot 2 goes with page index 1.
    EXPECT_EQ(spa->getDotLayer()->getCurPage(), 2);
    EXPECT_EQ(spa->getModelSprite()->getTexture(), picture("spa/model_wet_1.png"));
    // User data on a check point marks it as touched. It must be cleared on all ten, or the next
    // tool could not count them again.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(spa->getModelSprite()->getChildByTag(450 + k)->getUserData(), nullptr);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 2u);
}

TEST_F(SpaGroomingTest, APointTouchedAgainCountsOnce) {
    openSmall();
    pickUp();
    // On the point, 200 to its left, back on it, then a small move that stays within its 90 x 120
    // box (10 of 45 and 5 of 60 from the middle).
    dragThrough({checkPoint(1), checkPoint(1) + Vec2(-200, 0), checkPoint(1), checkPoint(1) + Vec2(10, 5)});
    EXPECT_EQ(spa->getCheckCount(), 1);
    letGo();
}

// Hidden as they are, the check points are hit where their picture would be: 90 x 120 around them.
TEST_F(SpaGroomingTest, TheTowelAlsoCountsUpAndLeftOfTheFinger) {
    openSmall();
    offerTool(Spa::kTowel);
    pickUp();
    // 80 right of and 60 below point 3: the finger itself is over no check point.
    dragThrough({onDog(Vec2(270, 290)), onDog(Vec2(272, 290))});
    EXPECT_EQ(spa->getCheckCount(), 1);
    letGo();
    offerTool(Spa::kShowerHead);
    pickUp();
    dragThrough({onDog(Vec2(270, 290)), onDog(Vec2(272, 290))});
    // The one point left by the towel is still counted, as its step was not finished; the shower
    // adds none from the same places.
    EXPECT_EQ(spa->getCheckCount(), 1) << "other tools count under the finger only";
    letGo();
}

TEST_F(SpaGroomingTest, TheSprayPuffsOverCheckPointsAtMostTwiceASecond) {
    openSmall();
    offerTool(Spa::kColourSpray);
    pickUp();
    dragThrough({onDog(Vec2(20, 20))});
    EXPECT_EQ(spa->getPerfumeParticle(), nullptr) << "no puff away from the check points";
    // 1.2 s of dragging up and down over point 1: puffs at 0, 0.5 and 1.0 s.
    std::vector<Vec2> wiggle;
    // One move per frame, 72 in all, swinging 10 up and down so that the finger stays inside the
    // point's box. A fourth puff would be due at 1.5 s, after the drag has ended.
    for (int i = 0; i < 72; ++i) wiggle.push_back(checkPoint(1) + Vec2(0, i % 2 ? 10.0f : -10.0f));
    dragThrough(wiggle);
    EXPECT_EQ(traced("effect", "colorspray_use.mp3").size(), 3u);
    ASSERT_NE(spa->getPerfumeParticle(), nullptr);
    EXPECT_EQ(particlesOnScreen().size(), 1u) << "later puffs restart the first";
    letGo();
    EXPECT_EQ(particlesOnScreen().size(), 1u) << "the perfume stays for the next spray";
}

TEST_F(SpaGroomingTest, TheLoopingSoundStartsOncePerHoldAndStopsAtTheRelease) {
    openSmall();
    for (int hold = 1; hold <= 2; ++hold) {
        pickUp();
        // The three points are worked out from the pick-up place before dragThrough changes
        // `finger`, so they lie 40, 80 and 120 above it.
        dragThrough({finger + Vec2(0, 40), finger + Vec2(0, 80), finger + Vec2(0, 120)});
        // Trace lines add up over both holds, so the expected number equals the hold's number
        // although each hold has three moves.
        EXPECT_EQ(traced("effect", "\"file\":\"showerhead_use2.mp3\",\"loop\":true").size(), static_cast<size_t>(hold));
        letGo();
        EXPECT_EQ(traced("effect_stop").size(), static_cast<size_t>(hold));
    }
    // The stop names the loop that was started.
    const std::string started = traced("effect", "showerhead_use2.mp3").back();
    // Cuts the id field out of the start line: from a line ending in "id":7} it keeps "id":7, and
    // the stop line must contain that same text.
    const std::string id = started.substr(started.find("\"id\":"));
    EXPECT_NE(traced("effect_stop").back().find(id.substr(0, id.find('}'))), std::string::npos);
}

TEST_F(SpaGroomingTest, LeavingWithAToolInHandStopsItsSound) {
    openSmall();
    pickUp();
    dragThrough({finger + Vec2(0, 40), finger + Vec2(0, 80)});
    ASSERT_EQ(traced("effect", "\"loop\":true").size(), 1u);
    // The finger is not lifted in this test, so the one stop found at the end has to come from
    // leaving the screen.
    pressBack();
    // A second finger confirms while the first still holds the shower.
    engine::Node* ok = dialog()->getButtonMenu()->getChildByTag(DialogLayer::kTagOk);
    const Vec2 okAt = ok->getParent()->convertToWorldSpace(ok->getPosition());
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    // Sent by hand as touch 1, because touch 0 is still down from pickUp.
    dispatcher.dispatchTouchBegan(1, okAt);
    dispatcher.dispatchTouchEnded(1, okAt);
    step();
    EXPECT_EQ(runningSceneName(), "Select");
    EXPECT_EQ(traced("effect_stop").size(), 1u);
}

TEST_F(SpaGroomingTest, ATapOnTheShowerChangesNothingButTheBark) {
    openSmall();
    pickUp();
    // Water sprays from the moment the tool is picked up, while the looping sound waits for the
    // first move.
    EXPECT_NE(spa->getShowerParticle(), nullptr);
    letGo();
    EXPECT_EQ(paintedPixels(spa->getWaterScribble()), 0) << "the pick-up stamp lands under the finger, off the coat";
    EXPECT_EQ(traced("effect", "showerhead_pick.mp3").size(), 1u);
    EXPECT_TRUE(traced("effect", "\"loop\":true").empty());
    // No loop was started, so there is none to stop at the release.
    EXPECT_TRUE(traced("effect_stop").empty());
    EXPECT_EQ(spa->getShowerParticle(), nullptr);
    EXPECT_TRUE(particlesOnScreen().empty());
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u);
    EXPECT_EQ(spa->getStepCount(), 0);
}

// Holds each tool once, away from the dog, and compares its sounds and particles with a table. `n`
// is both the tool's place on the shelf and the number in its icon's file name.
TEST_F(SpaGroomingTest, EachToolSoundsAndSpraysAsItShould) {
    struct Tool {
        int n;
        const char* pick;
        const char* loop;     // nullptr: none
        const char* release;  // an effect at the release besides the bark
        bool particles;       // while held
    };
    const Tool tools[] = {
        {1, "showerhead_pick.mp3", "showerhead_use2.mp3", nullptr, true},
        {2, "shampoo_pick.mp3", "shampoo_use.mp3", nullptr, false},
        {3, "bathflower_pick.mp3", "bathflower_use.mp3", nullptr, false},
        {4, "showerhead_pick.mp3", "showerhead_use2.mp3", nullptr, true},
        {5, "towel_pick.mp3", "towel_use.mp3", nullptr, false},
        {6, "hairdry_pick.mp3", "hairdry_use_loop.mp3", "hairdry_use_end.mp3", true},
        {7, "colorspray_pick.mp3", nullptr, nullptr, false},
    };
    openSmall();
    for (const Tool& tool : tools) {
        SCOPED_TRACE(::testing::Message() << "tool " << tool.n);
        // The counts below are per tool; without clearing, the lines of earlier tools would be
        // added to them.
        engine::Trace::getInstance().clearLines();
        offerTool(tool.n);
        pickUp();
        EXPECT_EQ(spa->getselToolIndex(), tool.n);
        EXPECT_EQ(spa->getSelTool()->getTexture(), picture("spa/icon_" + std::to_string(tool.n) + "_2.png"));
        // Staying off the check points finishes no step and keeps the colour spray from puffing,
        // which is why its row expects no particles while held.
        dragThrough({finger + Vec2(0, 30), finger + Vec2(0, 60)});  // below the dog's check points
        std::vector<std::string> effects = traced("effect");
        ASSERT_GE(effects.size(), 1u);
        // The pick-up sound must come first and must not loop.
        EXPECT_NE(effects[0].find(std::string("\"file\":\"") + tool.pick + "\",\"loop\":false"), std::string::npos);
        EXPECT_EQ(traced("effect", "\"loop\":true").size(), tool.loop ? 1u : 0u);
        if (tool.loop) {
            EXPECT_EQ(traced("effect", tool.loop).size(), 1u);
        }
        EXPECT_EQ(particlesOnScreen().size(), tool.particles ? 1u : 0u);
        letGo();
        // Particles end with the hold, so the next tool's count starts from zero.
        EXPECT_TRUE(particlesOnScreen().empty());
        if (tool.release) {
            EXPECT_EQ(traced("effect", tool.release).size(), 1u);
        }
        EXPECT_EQ(traced("effect_stop").size(), tool.loop ? 1u : 0u);
    }
}

TEST_F(SpaGroomingTest, ToolStrokesLandUpAndLeftOfTheFingerAndItsPictureFollows) {
    openSmall();
    pickUp();
    // The shower head is held by its handle, just below and right of the head.
    EXPECT_EQ(spa->getSelTool()->getAnchorPoint(), Vec2(0.1f, 0.8f));
    // The picture is set 30 left and 30 above the finger, the water a further 20 in both
    // directions.
    EXPECT_EQ(spa->getSelTool()->getPosition(), finger + Vec2(-30, 30));
    EXPECT_EQ(spa->getShowerParticle()->getPosition(), finger + Vec2(-50, 50));
    letGo();
    // Wipes what is on the water canvas, so that paint found below belongs to the next hold.
    spa->getWaterScribble()->resetCanvas();
    const Vec2 start = onDog(Vec2(250, 300));
    pickUp();
    dragThrough({start, start + Vec2(0, 40)});
    // The stroke from the latest point back towards the one before, 100 left and 60 up.
    engine::RefPtr<engine::Image> canvas = spa->getWaterScribble()->getCanvas()->newImage();
    auto paintedAt = [&](Vec2 world) {
        // The canvas has its own space with y upwards, while image rows count from the top, hence
        // the flip before reading the pixel.
        const Vec2 p = spa->getWaterScribble()->getCanvas()->getSprite()->convertToNodeSpace(world);
        return canvas->getPixel(static_cast<int>(p.x), canvas->getHeight() - 1 - static_cast<int>(p.y)).a > 0;
    };
    // The drag runs from `start` to 40 above it; moved by (-100, 60) the stroke goes from (-100,
    // 60) to (-100, 100), and this probes its middle.
    EXPECT_TRUE(paintedAt(start + Vec2(-100, 80)));
    EXPECT_FALSE(paintedAt(start + Vec2(60, 20))) << "nothing 60 right of the finger";
    letGo();
}

// The air leaves the dryer's nozzle, which points left, and blows level across the fur in gusts that show on
// either dog; none of it drifts off above the dryer.
TEST_F(SpaGroomingTest, TheDryersAirBlowsFromTheNozzleAcrossTheDog) {
    for (int model : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "dog " << model);
        openSpa(model);
        offerTool(Spa::kDryer);
        pickUp();
        const Vec2 held = onDog(Vec2(280, 330));
        dragThrough({held, held + Vec2(0, 1)});
        stepSeconds(0.5);
        const Vec2 hand = finger;
        // Pixels ahead of the nozzle (left of the dryer, at its height) and above the dryer.
        std::vector<Vec2> ahead, above;
        for (float dx = 80; dx <= 170; dx += 6)
            for (float dy = -10; dy <= 40; dy += 6) ahead.push_back(hand + Vec2(-dx, dy));
        for (float dx = -40; dx <= 140; dx += 8)
            for (float dy = 110; dy <= 220; dy += 8) above.push_back(hand + Vec2(-dx, dy));
        auto look = [&](const std::vector<Vec2>& points) {
            std::vector<engine::Color4B> seen;
            for (Vec2 p : points) seen.push_back(pixelAt(p));
            return seen;
        };
        const std::vector<engine::Color4B> aheadWithAir = look(ahead), aboveWithAir = look(above);
        spa->getDryerParticle()->setVisible(false);
        step();
        const std::vector<engine::Color4B> aheadWithout = look(ahead), aboveWithout = look(above);
        auto strongly = [](const std::vector<engine::Color4B>& a, const std::vector<engine::Color4B>& b) {
            int changed = 0;
            for (size_t i = 0; i < a.size(); ++i) {
                const int d = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
                changed += d >= 40 ? 1 : 0;
            }
            return changed;
        };
        EXPECT_GE(strongly(aheadWithAir, aheadWithout), static_cast<int>(ahead.size() / 5))
            << "of " << ahead.size() << " pixels ahead of the nozzle show the air clearly";
        EXPECT_EQ(strongly(aboveWithAir, aboveWithout), 0) << "pixels of air above the dryer";
        letGo();
    }
}

TEST_F(SpaGroomingTest, OnlyTheLatestToolPictureStaysOnTheScreen) {
    openSmall();
    for (int hold = 0; hold < 3; ++hold) {
        pickUp();
        letGo();
    }
    EXPECT_EQ(toolPicturesOnScreen(), 1);
    // One more would mean that something still holds on to the picture, and it would outlive its
    // removal from the screen.
    EXPECT_EQ(spa->getSelTool()->getReferenceCount(), 2u) << "the screen's own and the scene graph's";
}

TEST_F(SpaGroomingTest, WhenGroomingIsDoneTheNextButtonPulsesStarsBurstAndNextLeadsOn) {
    openSmall();
    completeSteps(6);
    // Checked before the last step, so that the particles found after it are known to come from
    // that step.
    EXPECT_EQ(particlesOnScreen().size(), 0u);
    completeSteps(1);
    std::vector<engine::ParticleSystem*> particles = particlesOnScreen();
    ASSERT_EQ(particles.size(), 2u) << "the perfume and the stars";
    // Takes whichever is not the perfume, so the order of the screen's children doesn't matter.
    engine::ParticleSystem* stars = particles[0] == spa->getPerfumeParticle() ? particles[1] : particles[0];
    // The middle of the 640 x 960 design. Positions stay in design units although the frame is 320
    // x 480.
    EXPECT_EQ(stars->getPosition(), Vec2(320, 480));
    EXPECT_TRUE(stars->isAutoRemoveOnFinish());
    float largest = 1;
    // The button grows and shrinks again, so a single look could miss the peak; the largest scale
    // over 40 frames is kept.
    for (int i = 0; i < 40; ++i) {
        step();
        largest = std::max(largest, nextButton()->getScaleX());
    }
    EXPECT_GT(largest, 1.05f);
    // Stars emitted last are gone after 1.5 + 2.3 = 3.8 s at the latest, so 4 s leaves just the
    // perfume.
    stepSeconds(4);  // 1.5 s of emission, the last stars live at most 2.3 s
    EXPECT_EQ(particlesOnScreen().size(), 1u) << "the stars took themselves away";
    EXPECT_EQ(nextButton()->getNumberOfRunningActions(), 1u) << "the pulse goes on";

    // Spraying on finishes a step again, and the pulse doubles.
    groomOver(1, 10);
    // The count runs on past the seven tools while the shelf stays on its last page, so neither
    // number can be worked out from the other any more.
    EXPECT_EQ(spa->getStepCount(), 8);
    EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 6);
    EXPECT_EQ(nextButton()->getNumberOfRunningActions(), 2u);

    tap(barButton(ParentScene::kTagNext));
    step();
    EXPECT_EQ(runningSceneName(), "Dress");
}

// One finished step of seven is enough here: the next button leads on at any stage, and the pulse
// is merely a hint.
TEST_F(SpaGroomingTest, NextGoesToTheDressUpScreenBeforeGroomingIsDone) {
    openSmall();
    groomOver(1, 10);
    stepSeconds(1.0);  // past the bars' lock
    tap(barButton(ParentScene::kTagNext));
    step();
    EXPECT_EQ(runningSceneName(), "Dress");
    EXPECT_EQ(traced("effect", "button_next.mp3").size(), 1u);
}

TEST_F(SpaGroomingTest, BackAndTheBackKeyAskBeforeChoosingAnotherDog) {
    openSmall();
    // The button goes first and its dialog is cancelled, which needs the spa still running for the
    // second round. The back key's dialog stays open for the OK after the loop.
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        // Waits out the lock, which the tap on the bar in the first round would meet again
        // otherwise.
        stepSeconds(1.0);
        if (key) {
            pressBack();
        } else {
            tap(barButton(ParentScene::kTagBack));
        }
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(dialog()->getDialogType(), DialogLayer::kChooseAnother);
        if (!key) {
            answer(DialogLayer::kTagCancel);
            EXPECT_EQ(dialog(), nullptr);
            EXPECT_EQ(runningSceneName(), "Spa");
        }
    }
    answer(DialogLayer::kTagOk);
    EXPECT_EQ(runningSceneName(), "Select");
}

// Taps from one button to another half a second apart: each is answered as if alone. Only the same
// button again within the second is a doubled tap, which clicks and does its action once.
TEST_F(SpaGroomingTest, EveryTapHalfASecondAfterAnotherIsAnswered) {
    struct Case {
        const char* name;
        int first, second;  // entries of the folding list or the right bar, by tag
        bool asks;          // the second tap opens the reset question
        const char* secondSound;
    };
    const Case cases[] = {
        {"reset after the music entry", ParentScene::kTagMusic, ParentScene::kTagReset, true, "select_filtericon1.mp3"},
        {"home after reset's question was closed", ParentScene::kTagReset, ParentScene::kTagHome, false,
         "select_filtericon8.mp3"},
        {"the list again", ParentScene::kTagList, ParentScene::kTagList, false, "button_common.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSmall();
        stepSeconds(1.0);
        auto place = [&](int tag) {
            engine::Node* bar = spa->getChildByTag(tag == ParentScene::kTagList ? ParentScene::kTagLeftStrip
                                                                                : ParentScene::kTagFoldingList);
            engine::Node* button = bar->getChildByTag(tag);
            return bar->convertToWorldSpace(button->getPosition());
        };
        const Vec2 middle(spa->getRealDesignSizeOfScreen().width / 2, spa->getRealDesignSizeOfScreen().height / 2);
        tap(place(c.first));
        if (dialog()) answer(DialogLayer::kTagCancel);  // the reset question, closed at once
        const engine::Color4B before = pixelAt(middle);
        const int listState = spa->getListState();
        stepSeconds(0.5);
        engine::Trace::getInstance().clearLines();
        tap(place(c.second));
        step();
        EXPECT_EQ(traced("effect", c.secondSound).size(), 1u);
        if (c.asks) {
            ASSERT_NE(dialog(), nullptr);
            EXPECT_EQ(dialog()->getDialogType(), DialogLayer::kReset);
            const engine::Color4B seen = pixelAt(middle);
            EXPECT_GT(std::max({std::abs(seen.r - before.r), std::abs(seen.g - before.g), std::abs(seen.b - before.b)}), 30)
                << "the question is on the screen";
        } else if (c.second == ParentScene::kTagHome) {
            ASSERT_NE(dialog(), nullptr);
            EXPECT_EQ(dialog()->getDialogType(), DialogLayer::kGoHome);
        } else {
            EXPECT_EQ(spa->getListState(), listState) << "the doubled tap folded the list back";
        }
    }
}

// Left alone for a few seconds, the spa shows how its tool is used: a ghost of the tool in view rises from
// the shelf onto the dog, where the frame shows it, and rubs. A touch anywhere puts it off again; taking
// the tool up ends it.
TEST_F(SpaGroomingTest, AfterAWhileWithoutATouchTheToolShowsHowItIsUsed) {
    openSpa(1);
    stepSeconds(3.5);
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "not while the child may still be looking";
    tap(onDog(Vec2(197, 500)));  // the dog, not the tool
    stepSeconds(3.5);
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "a touch puts it off";
    stepSeconds(1.0);
    engine::Sprite* ghost = spa->getGestureSprite();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getTexture(), picture("spa/icon_1_2.png"));
    stepSeconds(1.0);  // risen onto the dog
    const Vec2 at = ghost->getParent()->convertToWorldSpace(ghost->getPosition());
    const Vec2 onTheDog = spa->getModelSprite()->convertToNodeSpace(at);
    EXPECT_TRUE(engine::Rect(0, 0, 394, 712).containsPoint(onTheDog)) << onTheDog.x << ", " << onTheDog.y;
    // The ghost's picture, sampled across its box, with and without it.
    const engine::Rect box = ghost->getBoundingBox();
    std::vector<Vec2> points;
    for (float x = box.getMinX(); x < box.getMaxX(); x += 8)
        for (float y = box.getMinY(); y < box.getMaxY(); y += 8) points.push_back(ghost->getParent()->convertToWorldSpace({x, y}));
    std::vector<engine::Color4B> withGhost;
    for (Vec2 p : points) withGhost.push_back(pixelAt(p));
    ghost->setVisible(false);
    step();
    int changed = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::Color4B without = pixelAt(points[i]);
        const engine::Color4B& with = withGhost[i];
        changed += std::max({std::abs(with.r - without.r), std::abs(with.g - without.g), std::abs(with.b - without.b)}) > 30;
    }
    ghost->setVisible(true);
    EXPECT_GE(changed, static_cast<int>(points.size() / 10)) << "of " << points.size() << " points the frame shows the ghost at";
    pickUp();
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "taking the tool up ends it";
    letGo();
}

// A child playing by keys moves the focus ring over the buttons: that is as busy as a touch, and the
// finger's ghost does not cross the ring.
TEST_F(SpaGroomingTest, AKeyPressPutsTheGestureOffAsATouchDoes) {
    openSpa(1);
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    stepSeconds(3.5);
    dispatcher.dispatchKeyPressed(engine::KeyCode::Tab);
    dispatcher.dispatchKeyReleased(engine::KeyCode::Tab);
    stepSeconds(3.5);
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "the key press put it off";
    stepSeconds(1.0);
    EXPECT_NE(spa->getGestureSprite(), nullptr) << "and left alone again, it shows";
}

// The stage's clock stands still while the game is out of view (the background, or a lost GL context):
// a child coming back finds the spa as it was left, without the ghost, and gets the whole wait again.
TEST_F(SpaGroomingTest, TheGestureWaitsAfreshWhenTheGameComesBackIntoView) {
    openSpa(1);
    engine::Application& application = *engine::Application::getInstance();
    stepSeconds(3.5);
    application.applicationDidEnterBackground();
    application.applicationWillEnterForeground();
    stepSeconds(3.5);
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "the wait began again on coming back";
    stepSeconds(1.0);
    ASSERT_NE(spa->getGestureSprite(), nullptr);
    application.applicationDidEnterBackground();
    application.applicationWillEnterForeground();
    step();
    EXPECT_EQ(spa->getGestureSprite(), nullptr) << "a ghost caught mid-gesture is gone on coming back";
    stepSeconds(3.5);
    EXPECT_EQ(spa->getGestureSprite(), nullptr);
}

TEST_F(SpaGroomingTest, ResetAsksAndStartsAFreshDirtySpa) {
    openSmall();
    // Two steps leave a wet dog and a turned shelf, so the checks at the end show that the new spa
    // inherits neither.
    completeSteps(2);
    // Kept to compare addresses; the screen behind it is replaced by the reset.
    ParentScene* before = spa;
    engine::Node* list = spa->getChildByTag(ParentScene::kTagFoldingList);
    engine::Node* reset = list->getChildByTag(ParentScene::kTagReset);
    stepSeconds(1.0);
    tap(list->convertToWorldSpace(reset->getPosition()));
    // The bar's reset entry is silent by itself, so this sound is the spa's own answer to it.
    EXPECT_EQ(traced("effect", "select_filtericon1.mp3").size(), 1u);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getDialogType(), DialogLayer::kReset);
    answer(DialogLayer::kTagOk);
    // The fixture's pointer still names the replaced screen and has to be fetched again before it
    // is used.
    spa = screen<Spa>();
    ASSERT_NE(spa, nullptr);
    EXPECT_NE(static_cast<ParentScene*>(spa), before);
    EXPECT_EQ(spa->getStepCount(), 0);
    EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 0);
    EXPECT_TRUE(spa->getDirtyScribble()->isVisible());
    EXPECT_EQ(spa->getModelSprite()->getTexture(), picture("common/model_1.png"));
}

}  // namespace
