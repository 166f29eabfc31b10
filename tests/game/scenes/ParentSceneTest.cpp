/*
 * Checks the behaviour that screens inherit from ParentScene, using TestScreen as a small concrete
 * screen on a 720 x 1280 frame. Tests that need a screen show one and keep a pointer to it, then
 * tap its bar or call its methods directly. Accepted bar presses collect in the screen's actions
 * list, and stepping frames moves the clock that releases the press lock. The salon test calls a
 * static function and needs no screen.
 */
#include "scenes/ParentScene.h"

#include <gtest/gtest.h>

#include "Db/Salon.h"
#include "TestScreen.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Notifications.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameTest.h"

namespace {

using gametest::TestScreen;

class ParentSceneTest : public gametest::GameTest {
protected:
    // The base SetUp must run explicitly, because this override replaces it, and the frame is
    // adapted afterwards.
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(720, 1280);
    }
    // Filled through the address passed to TestScreen::scene, so it is valid only after that call.
    TestScreen* screen = nullptr;
};

TEST_F(ParentSceneTest, ABarPressLocksForOneSecond) {
    show(TestScreen::scene(1, -1, &screen));
    const engine::Vec2 back = screen->buttonCentre(ParentScene::kTagLeftStrip, ParentScene::kTagBack);
    tap(back);
    tap(back);  // 2 frames later: locked
    EXPECT_EQ(screen->actions, std::vector<std::string>{"back"});
    EXPECT_EQ(traced("effect", "button_back.mp3").size(), 1u);
    stepSeconds(1.0);
    tap(back);
    EXPECT_EQ(screen->actions, (std::vector<std::string>{"back", "back"}));
}

TEST_F(ParentSceneTest, APressExactlyOneSecondAfterAnAcceptedOneIsAccepted) {
    struct Case {
        int frames;  // from the accepted press to the next
        // Total accepted by the end, including the first press.
        size_t presses;
    };
    // At 60 frames a second, 59 frames is about 0.983 s and the second press is refused, leaving
    // 1; 60 frames is the full second, giving 2.
    for (const Case c : {Case{59, 1}, Case{60, 2}}) {
        SCOPED_TRACE(c.frames);
        show(TestScreen::scene(1, -1, &screen));
        const engine::Vec2 back = screen->buttonCentre(ParentScene::kTagLeftStrip, ParentScene::kTagBack);
        // Touches are sent directly because tap() steps frames of its own, which would blur a
        // limit measured to one frame.
        engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
        dispatcher.dispatchTouchBegan(0, back);
        step();
        dispatcher.dispatchTouchEnded(0, back);  // accepted here
        step(c.frames);
        dispatcher.dispatchTouchBegan(0, back);
        dispatcher.dispatchTouchEnded(0, back);
        EXPECT_EQ(screen->actions.size(), c.presses);
    }
}

TEST_F(ParentSceneTest, TheLockClearsOneSecondAfterTheEarliestCall) {
    show(TestScreen::scene(-1, -1, &screen));
    screen->stopMenuTouch();
    stepSeconds(0.5);
    screen->stopMenuTouch();
    stepSeconds(0.45);
    // 0.95 s after the first call the lock still holds. Had the second call restarted the second,
    // it would last until 1.5 s and the check at 1.05 s would fail.
    EXPECT_TRUE(screen->getIsMenuLocked());
    stepSeconds(0.1);  // 1.05 s after the first call, 0.55 s after the second
    EXPECT_FALSE(screen->getIsMenuLocked());
}

TEST_F(ParentSceneTest, BackgroundIsCentredOnTheDesignAreaBehindEverything) {
    show(TestScreen::scene(-1, -1, &screen));
    // Until a background is loaded the design size is still a default Size and there is no sprite.
    EXPECT_EQ(screen->getDesignSizeOfScreen(), engine::Size());
    EXPECT_EQ(screen->getBgSprite(), nullptr);
    screen->initLoadBg("bg/home_bg.jpg");
    EXPECT_EQ(screen->getDesignSizeOfScreen(), engine::Size(640, 960));
    // 1280 / (720 / 640) = 1137.78, the full visible height in design units; half of what exceeds
    // 960 is the 88.89 added to the sprite's y below.
    EXPECT_NEAR(screen->getRealDesignSizeOfScreen().height, 1137.78f, 0.01f);
    ASSERT_NE(screen->getBgSprite(), nullptr);
    EXPECT_EQ(screen->getBgSprite()->getLocalZOrder(), -1);
    EXPECT_NEAR(screen->getBgSprite()->getPosition().x, 320.0f, 1e-4f);
    EXPECT_NEAR(screen->getBgSprite()->getPosition().y, 480.0f + 88.89f, 0.01f);
}

TEST_F(ParentSceneTest, CreateSalonFillsTheRecord) {
    // The five arguments all differ, so two swapped fields would be noticed.
    engine::RefPtr<Salon> salon = ParentScene::createSalon(3, 256, 353, 34, 16);
    ASSERT_TRUE(salon);
    EXPECT_EQ(salon->getIid(), 3);
    EXPECT_EQ(salon->getX(), 256.0f);
    EXPECT_EQ(salon->getY(), 353.0f);
    EXPECT_EQ(salon->getLevel(), 34);
    EXPECT_EQ(salon->getCount(), 16);
}

TEST_F(ParentSceneTest, PetSoundBarksOnceWhateverTheTime) {
    show(TestScreen::scene(-1, -1, &screen));
    screen->petSound(0.0f);
    screen->petSound(123.0f);
    auto barks = traced("effect", "\"file\":\"animal_dog4_tavo.mp3\",\"loop\":false");
    // Two calls with different times give two entries, one bark each, neither looping.
    EXPECT_EQ(barks.size(), 2u);
}

TEST_F(ParentSceneTest, BaseDialogOkStopsObserving) {
    show(TestScreen::scene(-1, -1, &screen));
    engine::Notifications& centre = engine::Notifications::getInstance();
    // An observer is registered first; without it the final check would pass even if dialogOk
    // removed nothing.
    centre.addObserverFunction(screen, [](engine::Ref*) {}, "event_come_to_background");
    screen->dialogOk(3);
    EXPECT_FALSE(centre.isObserving(screen, "event_come_to_background"));
}

}  // namespace
