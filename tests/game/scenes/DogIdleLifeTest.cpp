#include "scenes/DogIdleLife.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Create.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "scenes/ParentScene.h"
#include "tests/game/support/GameTest.h"

namespace {

using engine::Vec2;

// The smallest screen with a dog that lives: what the spa and the dress-up screen do with it.
class IdleScreen : public ParentScene {
public:
    static constexpr const char* kSceneName = "Idle";
    static inline int nextModelId = 1;

    static IdleScreen* create() { return engine::createWith(new IdleScreen(), &IdleScreen::init); }

    bool init() override {
        if (!ParentScene::init()) return false;
        dog = engine::Sprite::create("common/model_" + std::to_string(nextModelId) + ".png");
        dog->setPosition(271, 551);
        addChild(dog);
        idleLife.dress(this, dog, nextModelId);
        return true;
    }
    void onEnter() override {
        ParentScene::onEnter();
        idleLife.start();
    }
    void onExit() override {
        idleLife.stop();
        ParentScene::onExit();
    }

    engine::Sprite* dog = nullptr;
    DogIdleLife idleLife;
};

class DogIdleLifeTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        IdleScreen::nextModelId = 1;
    }

    IdleScreen* showIdleScreen(int modelId) {
        IdleScreen::nextModelId = modelId;
        show(ParentScene::createSceneOf<IdleScreen>());
        return screen<IdleScreen>();
    }

    bool eyesClosed() const {
        engine::Sprite* eyes = screen<IdleScreen>()->idleLife.getCloseEyesSprite();
        return eyes && eyes->isVisible();
    }

    // The frame's pixels in a square of `half` pixels each way around a point of the design area (the frame is
    // the design size here, one pixel per unit).
    std::vector<engine::Color4B> pixelsAround(Vec2 point, int half) const {
        engine::RefPtr<engine::Image> image =
            engine::Image::create(frame->getTexture()->getPixelsWide(), frame->getTexture()->getPixelsHigh());
        std::vector<engine::Color4B> pixels;
        if (!frame->readPixels(image)) return pixels;
        const int cx = static_cast<int>(point.x), cy = image->getHeight() - static_cast<int>(point.y);
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) pixels.push_back(image->getPixel(x, y));
        }
        return pixels;
    }

    static int differing(const std::vector<engine::Color4B>& a, const std::vector<engine::Color4B>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) ++count;
        }
        return count;
    }
};

TEST_F(DogIdleLifeTest, EachDogGetsItsOwnEyesAndTail) {
    struct Dog {
        int modelId;
        Vec2 eyes, tail;
    };
    const Dog dogs[] = {{1, {255, 587.5f}, {249, 86}}, {2, {259.5f, 581}, {79.5f, 189}}};
    for (const Dog& dog : dogs) {
        SCOPED_TRACE(::testing::Message() << "dog " << dog.modelId);
        IdleScreen* made = showIdleScreen(dog.modelId);
        ASSERT_TRUE(made);
        auto* eyes = dynamic_cast<engine::Sprite*>(made->dog->getChildByTag(DogIdleLife::kTagCloseEyes));
        auto* tail = dynamic_cast<engine::Sprite*>(made->dog->getChildByTag(DogIdleLife::kTagTail));
        ASSERT_TRUE(eyes && tail);
        EXPECT_EQ(eyes->getPosition(), dog.eyes);
        EXPECT_EQ(tail->getPosition(), dog.tail);
        EXPECT_EQ(eyes->getLocalZOrder(), 0);
        EXPECT_EQ(tail->getLocalZOrder(), -1);
        EXPECT_FALSE(eyes->isVisible());
        EXPECT_GT(eyes->getContentSize().width, 0) << "the closed eyes have no picture";
        EXPECT_GT(tail->getContentSize().width, 0) << "the tail has no picture";
        EXPECT_EQ(made->idleLife.getCloseEyesSprite(), eyes);
        EXPECT_EQ(made->idleLife.getTailSprite(), tail);
    }
}

TEST_F(DogIdleLifeTest, BlinksEveryTwoSecondsForATenthOfASecondAndItShows) {
    IdleScreen* idle = showIdleScreen(1);
    ASSERT_TRUE(idle);
    // The centre of the closed-eyes picture lies between the eyes, so look at both.
    const Vec2 eyes = idle->dog->convertToWorldSpace(idle->idleLife.getCloseEyesSprite()->getPosition());

    stepSeconds(1.9);
    EXPECT_FALSE(eyesClosed());
    const std::vector<engine::Color4B> open = pixelsAround(eyes, 50);
    stepSeconds(0.15);  // 2.05 s
    EXPECT_TRUE(eyesClosed());
    EXPECT_GT(differing(open, pixelsAround(eyes, 50)), 200) << "the closed eyes are not drawn";
    stepSeconds(0.15);  // 2.2 s
    EXPECT_FALSE(eyesClosed());
    EXPECT_EQ(differing(open, pixelsAround(eyes, 50)), 0);
    stepSeconds(1.85);  // 4.05 s: the second blink
    EXPECT_TRUE(eyesClosed());
}

TEST_F(DogIdleLifeTest, WagsTheTailThroughFourFramesThenRests) {
    IdleScreen* idle = showIdleScreen(2);
    ASSERT_TRUE(idle);
    engine::Sprite* tail = idle->idleLife.getTailSprite();
    engine::Texture2D* atRest = tail->getTexture();
    stepSeconds(1.7);
    EXPECT_EQ(tail->getTexture(), atRest);
    // Frames start at 1.8 s and last 0.25 s each; sample the middle of each.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    double at = 1.7;
    int frameNumber = 1;
    for (double middle : {1.925, 2.175, 2.425, 2.675}) {
        stepSeconds(middle - at);
        at = middle;
        const std::string picture = "common/tail_2_" + std::to_string(frameNumber) + ".png";
        EXPECT_EQ(tail->getTexture(), textures.addImage(picture)) << "at " << middle << " s: not " << picture;
        ++frameNumber;
    }
    stepSeconds(3.1 - at);  // rest, with the first picture back
    EXPECT_EQ(tail->getTexture(), atRest);
}

TEST_F(DogIdleLifeTest, BarksEveryFiveSecondsWhileOnStage) {
    ASSERT_TRUE(showIdleScreen(1));
    stepSeconds(4.9);
    EXPECT_TRUE(traced("effect", "animal_dog4_tavo.mp3").empty());
    stepSeconds(0.2);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u);
    stepSeconds(5.0);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 2u);
}

// Leaving mid-blink: the dog may go on to the next screen (the dress-up screen hands it to the show),
// so it must not leave with its eyes shut; and nothing of its life runs while off stage.
TEST_F(DogIdleLifeTest, LeavingStopsItsLifeWithTheEyesOpenAndComingBackRestartsIt) {
    engine::RefPtr<engine::Scene> idleScene = ParentScene::createSceneOf<IdleScreen>();
    show(idleScene.get());
    IdleScreen* idle = screen<IdleScreen>();
    ASSERT_TRUE(idle);
    stepSeconds(2.05);
    ASSERT_TRUE(eyesClosed());

    show(engine::Scene::create());
    EXPECT_FALSE(idle->idleLife.getCloseEyesSprite()->isVisible());
    const size_t barks = traced("effect", "animal_dog4_tavo.mp3").size();
    stepSeconds(6.0);
    EXPECT_FALSE(idle->idleLife.getCloseEyesSprite()->isVisible());
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), barks);

    show(idleScene.get());
    stepSeconds(2.05);
    EXPECT_TRUE(eyesClosed());
}

// The spa keeps the eyes shut while a tool is held; the blink must neither open nor close them then.
TEST_F(DogIdleLifeTest, AVetoedBlinkLeavesTheEyesAsTheyAre) {
    IdleScreen* idle = showIdleScreen(1);
    ASSERT_TRUE(idle);
    bool toolHeld = true;
    idle->idleLife.setBlinkVeto([&toolHeld] { return toolHeld; });
    engine::Sprite* eyes = idle->idleLife.getCloseEyesSprite();

    stepSeconds(2.05);
    EXPECT_FALSE(eyes->isVisible()) << "the blink showed the eyes while vetoed";
    eyes->setVisible(true);  // the tool is picked up: eyes shut
    stepSeconds(2.1);        // past the blink at 4 s and its 0.1 s
    EXPECT_TRUE(eyes->isVisible()) << "the blink opened eyes it had not closed";

    toolHeld = false;
    eyes->setVisible(false);
    stepSeconds(1.9);  // 6.05 s
    EXPECT_TRUE(eyes->isVisible());
}

// The show screen's dog was dressed on the dress-up screen; its idle life finds the sprites by tag.
TEST_F(DogIdleLifeTest, ADogDressedOnAnotherScreenLivesOnTheNext) {
    IdleScreen* first = showIdleScreen(2);
    ASSERT_TRUE(first);
    engine::RefPtr<engine::Sprite> dog = first->dog;
    dog->removeFromParent();
    show(engine::Scene::create());

    IdleScreen* next = IdleScreen::create();
    ASSERT_TRUE(next);
    next->idleLife.adopt(next, dog.get(), 2);
    next->addChild(dog.get());
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(next);
    show(scene);

    EXPECT_EQ(next->idleLife.getCloseEyesSprite(), dog->getChildByTag(DogIdleLife::kTagCloseEyes));
    EXPECT_EQ(next->idleLife.getTailSprite(), dog->getChildByTag(DogIdleLife::kTagTail));
    stepSeconds(2.05);
    EXPECT_TRUE(next->idleLife.getCloseEyesSprite()->isVisible());
}

TEST_F(DogIdleLifeTest, MissingPicturesAreLoggedByNameAndTheDogLivesOn) {
    engine::Files::getInstance().setAssetRoot(dataDirectory.path());  // an empty asset tree
    engine::Files::getInstance().setSearchPaths({});
    IdleScreen* idle = showIdleScreen(1);
    ASSERT_TRUE(idle);
    stepSeconds(5.5);  // blinks, wags and barks with nothing to show

    for (const char* picture : {"common/close_eyes_1.png", "common/tail_1_1.png", "common/tail_1_4.png"}) {
        EXPECT_GE(log.count(picture), 1) << picture << " is not named in the log:\n" << log.text();
    }
    EXPECT_FALSE(idle->idleLife.getCloseEyesSprite()->isVisible());
}

}  // namespace
