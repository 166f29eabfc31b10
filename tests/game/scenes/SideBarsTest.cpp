/*
 * Builds test screens with chosen left and right bars, then compares the placing of their buttons
 * with tables and drives the buttons by simulated taps. The layout tests create a screen for each
 * kind on two frame shapes and read its containers without showing it. The behaviour tests show a
 * scene, which hands its screen back through a pointer, and then judge by the screen's list of
 * actions, its state and the trace of sounds and system calls. Waits between taps matter, because
 * some presses start a lock during which others are ignored.
 */
#include <gtest/gtest.h>

#include <map>

#include "SoundSetting.h"
#include "TestScreen.h"
#include "engine/audio/Sound.h"
#include "engine/io/Settings.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/game/support/GameTest.h"
#include "ui/DialogLayer.h"
#include "ui/ParentalGate.h"

namespace {

using engine::Vec2;
using gametest::TestScreen;

// Where the real screen's corners lie against the design's: on a 720 x 1280 frame the top edge is
// 2 x 88.89 units higher, on a 768 x 1024 frame the right edge is 2 x 40 units further right. A top-left
// button moves with the top edge only, a top-right one with both.
struct Frame {
    int width, height;
    float topShift, rightShift;
};
// The figures fit a design of 640 x 960: 1280 * 640 / 720 = 1137.78, which is 177.78 above 960,
// and 768 * 960 / 1024 = 720, which is 80 beyond 640. Each frame stretches one direction only, so
// a mix-up of the two shifts shows.
constexpr Frame kFrames[] = {{720, 1280, 2 * 88.8889f, 0}, {768, 1024, 0, 80}};

class SideBarsTest : public gametest::GameTest {
protected:
    // Tests that do not call adaptTo themselves run on the tall frame; the two layout tests change
    // it for each entry of kFrames.
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(720, 1280);
    }

    // Tag -> position of each item in a container.
    static std::map<int, Vec2> itemsOf(engine::Node* container) {
        std::map<int, Vec2> items;
        if (!container) return items;
        for (engine::Node* child : container->getChildren()) items[child->getTag()] = child->getPosition();
        return items;
    }

    // `expected` in design coordinates, each moved by `shift` on this frame.
    static void expectItems(const std::map<int, Vec2>& got, const std::map<int, Vec2>& expected, Vec2 shift,
                            const char* what) {
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (const auto& [tag, position] : expected) {
            ASSERT_TRUE(got.count(tag)) << what << ": tag " << tag;
            EXPECT_NEAR(got.at(tag).x, position.x + shift.x, 0.01f) << what << ": tag " << tag;
            EXPECT_NEAR(got.at(tag).y, position.y + shift.y, 0.01f) << what << ": tag " << tag;
        }
    }

    // Null until a test passes its address to TestScreen::scene; the layout tests use a local
    // pointer instead.
    TestScreen* screen = nullptr;
};

TEST_F(SideBarsTest, LeftBarLayouts) {
    struct Layout {
        int kind;
        std::map<int, Vec2> strip;
        std::map<int, Vec2> list;
        bool listBackground;
    };
    // Design positions by tag, before any shift: entry 103 of kind 3, at (60, 805), is expected at
    // y 982.78 on the 720 x 1280 frame. Kinds 0 and 5 expect both containers to exist but hold
    // nothing.
    const Layout table[] = {
        {1, {{100, {60, 900}}}, {}, false},
        {2, {{100, {60, 900}}, {104, {160, 900}}}, {}, false},
        {3, {{108, {60, 900}}, {104, {160, 900}}}, {{103, {60, 805}}, {102, {60, 720}}, {109, {60, 636}}}, true},
        {4, {{102, {62.5f, 900}}, {104, {64.5f, 790}}}, {}, false},
        {6, {{100, {60, 900}}, {104, {64.5f, 790}}}, {}, false},
        {0, {}, {}, false},
        {5, {}, {}, false},
    };
    for (const Frame& frame : kFrames) {
        adaptTo(frame.width, frame.height);
        const Vec2 topLeft(0, frame.topShift);
        for (const Layout& layout : table) {
            SCOPED_TRACE(::testing::Message() << "left bar " << layout.kind << " on " << frame.width << " x "
                                              << frame.height);
            TestScreen* made = TestScreen::create(layout.kind, -1);
            engine::Node* strip = made->getChildByTag(ParentScene::kTagLeftStrip);
            engine::Node* list = made->getChildByTag(ParentScene::kTagFoldingList);
            // Without this check a missing container would pass for the empty layouts, since
            // itemsOf turns null into an empty map.
            ASSERT_TRUE(strip && list);
            // The strip lies above the list, so entries folded onto the list button end up beneath
            // it.
            EXPECT_EQ(strip->getLocalZOrder(), 2);
            EXPECT_EQ(list->getLocalZOrder(), 1);
            expectItems(itemsOf(strip), layout.strip, topLeft, "strip");
            expectItems(itemsOf(list), layout.list, topLeft, "list");
            engine::Node* background = made->getChildByTag(ParentScene::kTagListBg);
            EXPECT_EQ(background != nullptr, layout.listBackground);
            if (background) {
                // Scaling in y shrinks the background towards its anchor, nine tenths of the way
                // up. That point is at design y 910, close to the list button at 900, so the
                // background folds up towards the button.
                EXPECT_EQ(background->getAnchorPoint(), Vec2(0.5f, 0.9f));
                EXPECT_NEAR(background->getPosition().x, 60, 0.01f);
                EXPECT_NEAR(background->getPosition().y, 910 + frame.topShift, 0.01f);
                // The folding test uses these stored positions as the places where the entries
                // must land, so they are tied to the real layout here.
                EXPECT_EQ(made->getListBgPos(), background->getPosition());
                EXPECT_EQ(made->getMusicPos(), list->getChildByTag(103)->getPosition());
                EXPECT_EQ(made->getListBtnPos(), strip->getChildByTag(108)->getPosition());
            }
        }
    }
}

TEST_F(SideBarsTest, RightBarLayouts) {
    // Kinds 1 and 2 put a different single button on the same spot, and kind 3 shows both. On the
    // 768 x 1024 frame tag 101 of kind 3 is expected at x 580 + 80 = 660, with y still 900.
    const std::pair<int, std::map<int, Vec2>> table[] = {
        {1, {{101, {577.5f, 896.5f}}}},
        {2, {{100, {577.5f, 896.5f}}}},
        {3, {{101, {580, 900}}, {100, {480, 900}}}},
        {0, {}},
        {4, {}},
    };
    for (const Frame& frame : kFrames) {
        adaptTo(frame.width, frame.height);
        const Vec2 topRight(frame.rightShift, frame.topShift);
        for (const auto& [kind, items] : table) {
            SCOPED_TRACE(::testing::Message() << "right bar " << kind << " on " << frame.width << " x "
                                              << frame.height);
            TestScreen* made = TestScreen::create(-1, kind);
            engine::Node* bar = made->getChildByTag(ParentScene::kTagRightBar);
            ASSERT_TRUE(bar);
            EXPECT_EQ(bar->getLocalZOrder(), 1);
            expectItems(itemsOf(bar), items, topRight, "right bar");
        }
    }
}

TEST_F(SideBarsTest, BarButtonsCallTheScreensActions) {
    show(TestScreen::scene(-1, 3, &screen));
    tap(screen->buttonCentre(ParentScene::kTagRightBar, ParentScene::kTagNext));
    // Time passes between the presses so that a lock started by the first cannot swallow the
    // second.
    stepSeconds(1.0);
    tap(screen->buttonCentre(ParentScene::kTagRightBar, ParentScene::kTagBack));
    // Comparing the whole list checks the order and also that neither press acted twice.
    EXPECT_EQ(screen->actions, (std::vector<std::string>{"next", "back"}));
    EXPECT_EQ(traced("effect", "button_next.mp3").size(), 1u);
    EXPECT_EQ(traced("effect", "button_back.mp3").size(), 1u);
}

TEST_F(SideBarsTest, TheListFoldsOntoItsButtonAndUnfolds) {
    show(TestScreen::scene(3, -1, &screen));
    engine::Node* list = screen->getChildByTag(ParentScene::kTagFoldingList);
    engine::Node* background = screen->getChildByTag(ParentScene::kTagListBg);
    const Vec2 listButton = screen->buttonCentre(ParentScene::kTagLeftStrip, ParentScene::kTagList);
    EXPECT_EQ(screen->getListState(), 1);

    tap(listButton);
    // The state changes with the press itself, not when the entries have finished moving.
    EXPECT_EQ(screen->getListState(), 0);
    EXPECT_EQ(traced("effect", "button_setting_out.mp3").size(), 1u);
    tap(listButton);  // inside the lock: ignored
    stepSeconds(0.6);
    // Had the second press counted, the state would be back at 1.
    EXPECT_EQ(screen->getListState(), 0);
    for (int tag : {103, 102, 109}) EXPECT_EQ(list->getChildByTag(tag)->getPosition(), screen->getListBtnPos()) << tag;
    EXPECT_EQ(background->getScaleY(), 0.0f);
    // Only the height folds away; the width keeps its full scale.
    EXPECT_EQ(background->getScaleX(), 1.0f);

    // With the 0.6 seconds above, 1.1 seconds have passed since the folding press, so the lock is
    // over and the next press counts.
    stepSeconds(0.5);
    tap(listButton);
    stepSeconds(0.7);
    EXPECT_EQ(screen->getListState(), 1);
    EXPECT_EQ(list->getChildByTag(103)->getPosition(), screen->getMusicPos());
    EXPECT_EQ(list->getChildByTag(102)->getPosition(), screen->getHomePos());
    EXPECT_EQ(list->getChildByTag(109)->getPosition(), screen->getResetPos());
    EXPECT_EQ(background->getScaleY(), 1.0f);
    EXPECT_EQ(traced("effect", "button_setting_in.mp3").size(), 1u);
}

TEST_F(SideBarsTest, TheMusicEntryTogglesEvenDuringTheLock) {
    // Stored before the scene is made, because a new screen takes the entry's picture from this
    // setting.
    engine::Settings::getInstance().setBool(SoundSetting::kIs_Sound, true);
    show(TestScreen::scene(3, -1, &screen));
    auto* music = static_cast<engine::MenuItemImage*>(
        screen->getChildByTag(ParentScene::kTagFoldingList)->getChildByTag(ParentScene::kTagMusic));
    const Vec2 point = screen->buttonCentre(ParentScene::kTagFoldingList, ParentScene::kTagMusic);
    engine::Sound& sound = engine::Sound::getInstance();

    tap(point);
    EXPECT_FALSE(SoundSetting::isSoundOn());
    EXPECT_TRUE(music->isSelected()) << "shows the off picture";
    EXPECT_EQ(sound.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(sound.getEffectsVolume(), 0.0f);
    tap(point);  // well inside the lock of the first press
    EXPECT_TRUE(SoundSetting::isSoundOn());
    EXPECT_FALSE(music->isSelected());
    EXPECT_EQ(sound.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(sound.getEffectsVolume(), 1.0f);
    // Each of the two presses flushes once, so the choice is written out at every toggle and not
    // left for later.
    EXPECT_EQ(traced("flush").size(), 2u);
    EXPECT_EQ(traced("effect", "button_common2.mp3").size(), 2u);
    EXPECT_EQ(traced("pause").size(), 0u) << "sound off is by volume only";
}

TEST_F(SideBarsTest, WithSoundOffANewScreenShowsTheOffPictureAndTurnsItOn) {
    engine::Settings::getInstance().setBool(SoundSetting::kIs_Sound, false);
    // The setting and the engine's volumes are separate states, so both are put to off to match a
    // game already muted.
    SoundSetting::applyVolumes(false);
    show(TestScreen::scene(3, -1, &screen));
    auto* music = static_cast<engine::MenuItemImage*>(
        screen->getChildByTag(ParentScene::kTagFoldingList)->getChildByTag(ParentScene::kTagMusic));
    EXPECT_TRUE(music->isSelected());
    tap(screen->buttonCentre(ParentScene::kTagFoldingList, ParentScene::kTagMusic));
    EXPECT_TRUE(SoundSetting::isSoundOn());
    EXPECT_EQ(engine::Sound::getInstance().getEffectsVolume(), 1.0f);
}

TEST_F(SideBarsTest, TheHomeEntryAsksFirstAndTheDialogShieldsTheBars) {
    show(TestScreen::scene(3, 3, &screen));
    tap(screen->buttonCentre(ParentScene::kTagFoldingList, ParentScene::kTagHome));
    EXPECT_EQ(traced("effect", "select_filtericon8.mp3").size(), 1u);
    DialogLayer* dialog = nullptr;
    for (engine::Node* child : screen->getChildren()) {
        // The dialog is looked up by its type among the screen's direct children, so the test
        // needs no tag for it.
        if (auto* found = dynamic_cast<DialogLayer*>(child)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogType(), 2);
    EXPECT_EQ(dialog->getLocalZOrder(), ParentScene::kDialogZOrder);
    // The cast converts the screen to its DialogDelegate base, so that both sides compare as the
    // same pointer type.
    EXPECT_EQ(dialog->getDialogDelegate(), static_cast<DialogDelegate*>(screen));

    // After this wait an ignored press must be the dialog's doing and not the lock's.
    stepSeconds(1.0);
    tap(screen->buttonCentre(ParentScene::kTagRightBar, ParentScene::kTagNext));
    EXPECT_TRUE(screen->actions.empty());
    EXPECT_EQ(runningSceneName(), "Test");
}

// The page lies outside the game: the bar's button asks a grown-up first, whose right answer opens it.
TEST_F(SideBarsTest, MoreGamesAsksAGrownUpThenTheSystem) {
    show(TestScreen::scene(2, -1, &screen));
    tap(screen->buttonCentre(ParentScene::kTagLeftStrip, ParentScene::kTagMoreGames));
    EXPECT_EQ(traced("effect", "button_game.mp3").size(), 1u);
    // Nothing may reach the system until the gate has been answered.
    EXPECT_TRUE(traced("system", "showMoreGame").empty());
    ParentalGate* gate = nullptr;
    for (engine::Node* child : screen->getChildren()) {
        if (auto* found = dynamic_cast<ParentalGate*>(child)) gate = found;
    }
    ASSERT_NE(gate, nullptr);
    for (int index = 0; index < ParentalGate::kAnswerCount; ++index) {
        if (gate->getAnswer(index) != gate->getRightAnswer()) continue;
        // Answer buttons are tagged in the order of their indexes, so the index of the right
        // answer leads to its button.
        engine::Node* right = gate->getButtonMenu()->getChildByTag(ParentalGate::kFirstAnswerTag + index);
        // A node's position is given in its parent's space, so the parent does the conversion to
        // the world point to tap.
        tap(right->getParent()->convertToWorldSpace(right->getPosition()));
    }
    EXPECT_EQ(traced("system", "showMoreGame").size(), 1u);
}

// Where the device has no more-games page (the desktop), no layout shows a more-games button.
TEST_F(SideBarsTest, WithoutAMoreGamesPageNoBarHasAMoreGamesButton) {
    device.moreGamesPage = false;
    // These are the left layouts whose strip has tag 104 in the layout table; each keeps one other
    // button when that one is left out.
    for (int layout : {2, 3, 4, 6}) {
        SCOPED_TRACE(layout);
        show(TestScreen::scene(layout, -1, &screen));
        engine::Node* strip = screen->getChildByTag(ParentScene::kTagLeftStrip);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getChildByTag(ParentScene::kTagMoreGames), nullptr);
        EXPECT_FALSE(strip->getChildren().empty()) << "the bar's other buttons stay";
    }
}

TEST_F(SideBarsTest, ResetHasNoSoundOfItsOwnAndDisabledBarsIgnoreTouches) {
    show(TestScreen::scene(3, 3, &screen));
    tap(screen->buttonCentre(ParentScene::kTagFoldingList, ParentScene::kTagReset));
    EXPECT_EQ(screen->actions, std::vector<std::string>{"reset"});
    // No name is given, so an effect of any kind would fail this.
    EXPECT_TRUE(traced("effect").empty());

    stepSeconds(1.0);
    screen->allowMenuTouch(false);
    tap(screen->buttonCentre(ParentScene::kTagRightBar, ParentScene::kTagNext));
    tap(screen->buttonCentre(ParentScene::kTagLeftStrip, ParentScene::kTagMoreGames));
    EXPECT_EQ(screen->actions, std::vector<std::string>{"reset"});
    screen->allowMenuTouch(true);
    // No wait is needed here: presses ignored while the bars were disabled leave nothing behind
    // that would hold this one back.
    tap(screen->buttonCentre(ParentScene::kTagRightBar, ParentScene::kTagNext));
    EXPECT_EQ(screen->actions, (std::vector<std::string>{"reset", "next"}));
}

}  // namespace
