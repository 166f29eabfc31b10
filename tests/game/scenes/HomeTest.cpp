#include "scenes/Home.h"

#include <gtest/gtest.h>

#include "SoundSetting.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/io/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "scenes/Select.h"
#include "tests/game/support/GameTest.h"
#include "ui/DialogLayer.h"
#include "ui/ParentalGate.h"

namespace {

using engine::Vec2;

// The width sets the scale: 720 / 640 = 1.125, so 1280 / 1.125 = 1137.78 units are visible, and
// half of the 177.78 beyond the 960 design height lies below the design area.
constexpr float kTallOffset = 88.8889f;  // y offset of the design area on a 720 x 1280 frame

class HomeTest : public gametest::GameTest {
protected:
    // Launches as the game does: the home screen is the first scene.
    void launchHome(int width = 640, int height = 960) {
        // A fatal assertion leaves only this helper, by a plain return, which is why the helper
        // must return void.
        ASSERT_TRUE(launch(width, height));
        home = screen<Home>();
        ASSERT_NE(home, nullptr);
        // The menu is recognised by type, so if the screen held several menus as direct children
        // the last one would be kept.
        for (engine::Node* child : home->getChildren()) {
            if (auto* found = dynamic_cast<engine::Menu*>(child)) menu = found;
        }
        ASSERT_NE(menu, nullptr);
    }
    // Gives null when the menu has no child with that tag, since the cast keeps a null pointer
    // null. The cast is unchecked, so the tag must belong to an image item.
    engine::MenuItemImage* button(int tag) const {
        return static_cast<engine::MenuItemImage*>(menu->getChildByTag(tag));
    }
    // A button's position is relative to the menu, while taps need world coordinates. The button
    // must exist, because its pointer is used without a check.
    Vec2 centreOf(int tag) const { return menu->convertToWorldSpace(button(tag)->getPosition()); }
    int dialogCount() const {
        int count = 0;
        // The comparison adds 1 for a dialog and 0 for other children; only direct children of the
        // screen are looked at.
        for (engine::Node* child : home->getChildren()) count += dynamic_cast<DialogLayer*>(child) != nullptr;
        return count;
    }

    // Both pointers refer to the screen found last. After show() they still name the earlier one
    // until they are assigned again.
    Home* home = nullptr;
    engine::Menu* menu = nullptr;
};

// The dogs sit on the background's meadow and the buttons stand below them as drawn: on a tall phone the
// whole picture keeps together in the middle, the extra sky above it and the extra meadow below, so play
// stays at the dogs' legs and never climbs to their faces.
TEST_F(HomeTest, OnATallPhoneTheDogsAndTheirButtonsKeepTogetherWithTheMeadow) {
    launchHome(720, 1280);
    EXPECT_EQ(menu->getLocalZOrder(), 10);
    const float lift = VisibleRect::getOffset().y;
    EXPECT_NEAR(lift, kTallOffset, 0.01f);
    EXPECT_EQ(button(Home::kTagPlay)->getPosition(), Vec2(320, 320 + lift));
    EXPECT_EQ(button(ParentScene::kTagMoreGames)->getPosition(), Vec2(453, 80 + lift));
    EXPECT_EQ(button(ParentScene::kTagMusic)->getPosition(), Vec2(187, 80 + lift));
    EXPECT_EQ(button(Home::kTagAlbum)->getPosition(), Vec2(320, 80 + lift)) << "between sound and more games";
    engine::Node* dog = nullptr;
    for (engine::Node* child : home->getChildren()) {
        if (dynamic_cast<engine::Sprite*>(child) && child != home->getBgSprite()) dog = child;
    }
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->getPosition(), Vec2(280, 480 + lift)) << "the dogs keep their place on the meadow";
    EXPECT_EQ(home->getBgSprite()->getPosition(), Vec2(320, 480 + lift));
    EXPECT_EQ(dog->getLocalZOrder(), 0);
    EXPECT_EQ(traced("music", "\"file\":\"play_bgm.mp3\",\"loop\":true").size(), 1u);
}

TEST_F(HomeTest, PlayTwiceQuicklyBuildsOneSelectScreen) {
    launchHome();
    const Vec2 play = centreOf(Home::kTagPlay);
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    // Two presses inside one frame: both land on the home screen, which is still running.
    dispatcher.dispatchTouchBegan(0, play);
    dispatcher.dispatchTouchEnded(0, play);
    dispatcher.dispatchTouchBegan(0, play);
    dispatcher.dispatchTouchEnded(0, play);
    step(2);
    EXPECT_EQ(runningSceneName(), "Select");
    // The running scene's name alone would not reveal a second Select screen built by the second
    // press; the trace count does.
    EXPECT_EQ(traced("scene", "\"Select\"").size(), 1u);
    EXPECT_EQ(traced("effect", "\"file\":\"sound/button_play.mp3\"").size(), 1u);
}

TEST_F(HomeTest, TheSoundButtonSwitchesSoundOffAndOn) {
    launchHome();
    engine::MenuItemImage* sound = button(ParentScene::kTagMusic);
    EXPECT_FALSE(sound->isSelected()) << "a fresh install shows sound on";
    tap(centreOf(ParentScene::kTagMusic));
    // Selected is the sound-off picture, so the flag is the opposite of isSoundOn().
    EXPECT_TRUE(sound->isSelected());
    EXPECT_FALSE(SoundSetting::isSoundOn());
    EXPECT_EQ(engine::Sound::getInstance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::Sound::getInstance().getEffectsVolume(), 0.0f);
    // Switching off mutes the music by volume and leaves it playing.
    EXPECT_TRUE(engine::Sound::getInstance().isBackgroundMusicPlaying());
    EXPECT_EQ(traced("setting", "\"key\":\"kIs_Sound\",\"value\":false").size(), 1u);

    tap(centreOf(ParentScene::kTagMusic));
    EXPECT_FALSE(sound->isSelected());
    EXPECT_TRUE(SoundSetting::isSoundOn());
    EXPECT_EQ(engine::Sound::getInstance().getEffectsVolume(), 1.0f);
}

TEST_F(HomeTest, AHomeScreenBuiltWithSoundOffShowsTheOffPicture) {
    launchHome();
    tap(centreOf(ParentScene::kTagMusic));
    // Back to a fresh home screen, as returning to the main menu does.
    show(Home::createScene());
    // The old pointers would show the button that was tapped, not the one built with sound already
    // off.
    home = screen<Home>();
    for (engine::Node* child : home->getChildren()) {
        if (auto* found = dynamic_cast<engine::Menu*>(child)) menu = found;
    }
    EXPECT_TRUE(button(ParentScene::kTagMusic)->isSelected());
}

// What the gate asks and lets through is in ParentalGateTest.
TEST_F(HomeTest, MoreGamesAsksAGrownUpFirst) {
    launchHome();
    tap(centreOf(ParentScene::kTagMoreGames));
    EXPECT_EQ(traced("effect", "button_game.mp3").size(), 1u);
    // The press is heard, but the page must not open until the gate has been answered.
    EXPECT_TRUE(traced("system", "\"call\":\"showMoreGame\"").empty());
    int gates = 0;
    for (engine::Node* child : home->getChildren()) gates += dynamic_cast<ParentalGate*>(child) != nullptr;
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(runningSceneName(), "Home");
}

// Where the device has no more-games page (the desktop), there is no button that would do nothing, and
// the sound switch, with no partner, stands centred under play at every shape.
TEST_F(HomeTest, WithoutAMoreGamesPageTheAlbumStandsInItsPlaceBesideTheSound) {
    device.moreGamesPage = false;
    launchHome();
    EXPECT_EQ(button(ParentScene::kTagMoreGames), nullptr);
    tap({453, 80});
    EXPECT_TRUE(traced("system", "showMoreGame").empty()) << "nothing leads out of the game";
    step(2);
    EXPECT_EQ(runningSceneName(), "Album");

    struct Frame {
        int width, height;
    };
    for (const Frame& f : {Frame{640, 960}, Frame{768, 1024}, Frame{1080, 2400}}) {
        SCOPED_TRACE(::testing::Message() << f.width << "x" << f.height);
        adaptTo(f.width, f.height);
        show(Home::createScene());
        home = screen<Home>();
        for (engine::Node* child : home->getChildren()) {
            if (auto* found = dynamic_cast<engine::Menu*>(child)) menu = found;
        }
        ASSERT_NE(button(ParentScene::kTagMusic), nullptr);
        ASSERT_NE(button(Home::kTagAlbum), nullptr);
        const Vec2 offset = VisibleRect::getOffset();
        // The pair under play, as drawn, on every shape.
        EXPECT_NEAR(centreOf(ParentScene::kTagMusic).x, 187 + offset.x, 0.01f);
        EXPECT_NEAR(centreOf(Home::kTagAlbum).x, 453 + offset.x, 0.01f);
        EXPECT_NEAR(centreOf(ParentScene::kTagMusic).x + centreOf(Home::kTagAlbum).x, 2 * centreOf(Home::kTagPlay).x,
                    0.01f);
        EXPECT_NEAR(centreOf(ParentScene::kTagMusic).y, 80 + offset.y, 0.01f);
        EXPECT_NEAR(centreOf(Home::kTagAlbum).y, 80 + offset.y, 0.01f);
        EXPECT_EQ(button(ParentScene::kTagMoreGames), nullptr);
    }
}

TEST_F(HomeTest, TheBackKeyAsksToExitAndThenAnswersNo) {
    launchHome();
    // A key other than back goes first, to show that the dialog depends on which key was released.
    engine::Stage::getInstance().getEventDispatcher().dispatchKeyReleased(engine::KeyCode::Menu);
    step();
    EXPECT_EQ(dialogCount(), 0) << "other keys are ignored";
    pressBack();
    ASSERT_EQ(dialogCount(), 1);
    for (engine::Node* child : home->getChildren()) {
        if (auto* dialog = dynamic_cast<DialogLayer*>(child)) {
            EXPECT_EQ(dialog->getDialogType(), 1);
            EXPECT_EQ(dialog->getLocalZOrder(), ParentScene::kDialogZOrder);
        }
    }
    // The dialog swallows the touches of the home buttons outside its panel.
    tap(centreOf(ParentScene::kTagMoreGames));
    EXPECT_TRUE(traced("system").empty());
    // With a dialog open, back closes it instead of adding a second one, and the game keeps
    // running.
    pressBack();
    EXPECT_EQ(dialogCount(), 0) << "the second press answers no";
    EXPECT_FALSE(engine::Stage::getInstance().hasEnded());
    EXPECT_EQ(runningSceneName(), "Home");
}

}  // namespace
