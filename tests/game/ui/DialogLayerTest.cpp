/*
 * Tests the confirmation dialog as a screen uses it: a host screen carries the dialog, taps go
 * through the real event dispatcher, and the outcome is read from the host's record, the trace,
 * the stage or the dialog's parent. Each test starts with the host on a 640 x 960 view and calls
 * open, which sets the type before the dialog enters. The tests cover the wording and its fit,
 * what OK does for the different types, closing by Cancel, and the cover the dialog gives the
 * screen below.
 */
#include "ui/DialogLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameApplication.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Translation.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "scenes/ParentScene.h"
#include "PlayerLanguage.h"
#include "tests/game/support/GameTest.h"

namespace {

using engine::Vec2;

// A screen that only hosts dialogs and records what they report back.
class HostScreen : public ParentScene {
public:
    static HostScreen* create() {
        return engine::createWith(new HostScreen(), &HostScreen::init);
    }
    // Keeps the types in order of arrival, so a test can tell a repeated report from a single one
    // and an empty list from both.
    void dialogOk(int type) override { confirmed.push_back(type); }

    std::vector<int> confirmed;
};

class DialogLayerTest : public gametest::GameTest {
protected:
    // The view is adapted before the scene is built, so the host is created against the final
    // design size.
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        engine::Scene* scene = engine::Scene::create();
        scene->setName("Host");
        host = HostScreen::create();
        scene->addChild(host);
        show(scene);
    }

    DialogLayer* open(int type, bool withDelegate = true) {
        DialogLayer* dialog = DialogLayer::create();
        // The type has to be set before addChild, because the question is chosen when the dialog
        // enters. The step then gives the dialog a frame on stage before a test measures or taps
        // it.
        dialog->setDialogType(type);
        if (withDelegate) dialog->setDialogDelegate(host.get());
        host->addChild(dialog, ParentScene::kDialogZOrder);
        step();
        return dialog;
    }

    static Vec2 buttonCentre(DialogLayer* dialog, int tag) {
        engine::Node* button = dialog->getButtonMenu()->getChildByTag(tag);
        // A node's position is in its parent's coordinates, here the menu's, while taps are
        // dispatched in world coordinates.
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }

    // Kept by the test too: OK on exit ends the stage, which lets the scene go.
    engine::RefPtr<HostScreen> host;
};

// The question sits on the panel, above Cancel, wrapped within the line width and in a size a child
// can read.
void expectFitsItsPanel(DialogLayer* dialog, const std::string& what) {
    engine::Label* label = dialog->getTextLabel();
    engine::Node* panel = label->getParent();
    engine::Node* cancel = dialog->getButtonMenu()->getChildByTag(11);
    engine::Rect question = label->getBoundingBox();
    // Cancel sits in the menu and the question in the panel, so Cancel's top edge goes through
    // world space into the panel's space before the two are compared. Only y is used, so the x of
    // 0 does not matter.
    float cancelTop =
        panel->convertToNodeSpace(cancel->getParent()->convertToWorldSpace({0, cancel->getBoundingBox().getMaxY()})).y;
    EXPECT_LE(question.getMaxY(), panel->getContentSize().height) << what;
    EXPECT_GE(question.getMinY(), cancelTop) << what;
    // Measures the text as laid out, not the label's own box, which could be wider than the words
    // in it.
    EXPECT_LE(label->getLayout().getTextRect().size.width, 380.0f) << what;
    EXPECT_GE(label->getFontSize(), 20.0f) << what;
}

TEST_F(DialogLayerTest, EveryQuestionFitsBetweenThePanelTopAndTheButtons) {
    for (int type : {1, 2, 3, 4, 5}) {
        DialogLayer* dialog = open(type);
        expectFitsItsPanel(dialog, "type " + std::to_string(type));
        // Each dialog goes before the next opens, so that one question at a time is on stage.
        dialog->removeFromParent();
    }
}

// A player whose desktop speaks one of the shipped languages (LANG, as a desktop session sets it) reads
// every question in that language, and the longer words still fit the panel.
TEST_F(DialogLayerTest, EveryQuestionIsAskedInThePlayersLanguageAndFits) {
    for (const char* locale : gametest::PlayerLanguage::kShipped) {
        // Lives for one pass of the outer loop, so it is in place before the locale's five dialogs
        // are opened and gone before the next locale's object is made.
        gametest::PlayerLanguage language(locale);
        for (int type : {1, 2, 3, 4, 5}) {
            const std::string what = std::string(locale) + ", type " + std::to_string(type);
            DialogLayer* dialog = open(type);
            const std::string& shown = dialog->getTextLabel()->getString();
            EXPECT_FALSE(shown.empty()) << what;
            // A missing translation would show up as the unchanged source text, which is why being
            // non-empty is not enough.
            EXPECT_NE(shown, DialogLayer::questionForType(type)) << what << ": still in English";
            expectFitsItsPanel(dialog, what + ": " + shown);
            dialog->removeFromParent();
        }
    }
}

TEST_F(DialogLayerTest, EachTypeAsksItsQuestionWhenItEnters) {
    // Types 7 and 0 have no question of their own and fall back to the one for type 3.
    const std::pair<int, const char*> table[] = {
        {1, "Are you sure you want to exit this game?"},
        {2, "Are you sure you want to return to the main menu? Your current progress will be lost."},
        {3, "Are you sure you want to reset and start over?"},
        {4, "Are you sure you want to choose another character? Your current progress will be lost."},
        {5, "Are you sure you want to go back? Your current progress will be lost."},
        {7, "Are you sure you want to reset and start over?"},
        {0, "Are you sure you want to reset and start over?"},
    };
    for (const auto& [type, question] : table) {
        DialogLayer* dialog = open(type);
        EXPECT_EQ(dialog->getTextLabel()->getString(), question) << "type " << type;
        dialog->removeFromParent();
    }
}

TEST_F(DialogLayerTest, TheQuestionIsChosenOnEnteringNotLater) {
    DialogLayer* dialog = open(1);
    // The dialog is already on stage, so the new type must leave the text alone; the step gives a
    // late update the chance to show.
    dialog->setDialogType(3);
    step();
    EXPECT_EQ(dialog->getTextLabel()->getString(), "Are you sure you want to exit this game?");
}

TEST_F(DialogLayerTest, OkHandsUnknownTypesToTheDelegateOncePerSecond) {
    DialogLayer* dialog = open(7);
    const Vec2 ok = buttonCentre(dialog, DialogLayer::kTagOk);
    // The second tap is released two frames after the first, about 0.03 s, and must be swallowed.
    // After stepSeconds runs another 60 frames, more than a second has passed since the first
    // release, and the third tap counts again.
    tap(ok);
    tap(ok);  // within the lock
    EXPECT_EQ(host->confirmed, std::vector<int>{7});
    stepSeconds(1.0);
    tap(ok);
    EXPECT_EQ(host->confirmed, (std::vector<int>{7, 7}));
    EXPECT_EQ(dialog->getParent(), host.get()) << "OK leaves the dialog up; the delegate decides";
}

TEST_F(DialogLayerTest, OkWithoutDelegateOnlyLocks) {
    // With no delegate set, a press must neither fail nor reach the host, yet the lock works as
    // usual: closed right after the tap and open again after 60 frames.
    DialogLayer* dialog = open(4, false);
    tap(buttonCentre(dialog, DialogLayer::kTagOk));
    EXPECT_TRUE(dialog->getIsMenuLocked());
    EXPECT_TRUE(host->confirmed.empty());
    stepSeconds(1.0);
    EXPECT_FALSE(dialog->getIsMenuLocked());
}

TEST_F(DialogLayerTest, OkOnExitEndsTheApplication) {
    DialogLayer* dialog = open(1);
    tap(buttonCentre(dialog, DialogLayer::kTagOk));
    EXPECT_TRUE(engine::Stage::getInstance().hasEnded());
    // Exactly one line is expected, so ending twice would fail as well. The empty record shows
    // that exit is settled without asking the delegate.
    EXPECT_EQ(traced("end").size(), 1u);
    EXPECT_TRUE(host->confirmed.empty());
}

TEST_F(DialogLayerTest, OkOnExitOnlyClosesTheQuestionWhereExitIsNotAllowed) {
    engine::Stage::getInstance().setExitAllowed(false);
    // Held in a RefPtr because closing takes the dialog off its parent, and getParent is still
    // called on it afterwards.
    engine::RefPtr<DialogLayer> dialog = open(1);
    tap(buttonCentre(dialog, DialogLayer::kTagOk));
    step();
    EXPECT_FALSE(engine::Stage::getInstance().hasEnded());
    EXPECT_TRUE(traced("end").empty());
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(DialogLayerTest, OkOnMainMenuGoesHomeWithoutTheDelegate) {
    DialogLayer* dialog = open(2);
    tap(buttonCentre(dialog, DialogLayer::kTagOk));
    // One frame more than the tap runs, so that the change of scene is complete before its name is
    // read.
    step();
    EXPECT_EQ(runningSceneName(), "Home");
    // The quotes belong to the search text, so a longer name that merely contains Home is not
    // counted.
    EXPECT_TRUE(traced("scene", "\"Home\"").size() == 1u);
}

TEST_F(DialogLayerTest, CancelClosesAndTheNextTapReachesTheScreen) {
    // A button of the screen exactly under Cancel.
    engine::RefPtr<DialogLayer> dialog = open(3);  // kept, to look at it once Cancel has closed it
    const Vec2 cancel = buttonCentre(dialog, DialogLayer::kTagCancel);
    int screenPresses = 0;
    engine::MenuItemImage* below = engine::MenuItemImage::create("common/btn_next.png", "common/btn_next.png",
                                                                 [&](engine::Ref*) { ++screenPresses; });
    below->setPosition(cancel);
    // Added without the dialog's z order, so the button lies beneath it although it was added
    // later.
    host->addChild(engine::Menu::createWithItems({below}));
    step();

    // Both taps hit the same point. The first must close the dialog without also pressing the
    // button underneath; the second finds the dialog gone and presses it.
    tap(cancel);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(screenPresses, 0);
    tap(cancel);
    EXPECT_EQ(screenPresses, 1);
    EXPECT_TRUE(host->confirmed.empty());
}

TEST_F(DialogLayerTest, TouchesOutsideTheButtonsReachNothingBelow) {
    int touchesBelow = 0;
    engine::TouchListener* spy = engine::TouchListener::create();
    // Counts the touch when it begins, so even one that leads to no press would be noticed.
    spy->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++touchesBelow;
        return true;
    };
    // The spy takes its place in the touch order from the host, the dialog's parent. The dialog is
    // drawn above the host and so is offered each touch first.
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(spy, host.get());
    DialogLayer* dialog = open(3);
    // Outside the panel, on the panel beside the buttons, and on the question.
    const Vec2 points[] = {{10, 10}, {630, 950}, {120, 400}, buttonCentre(dialog, DialogLayer::kTagOk) + Vec2(0, 300)};
    for (Vec2 point : points) tap(point);
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_TRUE(host->confirmed.empty());
    EXPECT_EQ(dialog->getParent(), host.get());
}

TEST_F(DialogLayerTest, TheScreenBelowIsDimmed) {
    // The host's background is the home picture; a corner of it, drawn with and without the dialog.
    host->initLoadBg("bg/home_bg.jpg");
    step();
    // Sampled before the dialog opens, as the reference for the comparison below.
    const engine::Color4B before = framePixel(5, 5);
    open(3);
    step();
    const engine::Color4B after = framePixel(5, 5);
    // Black at 180 of 255 over the picture leaves 75/255 of it.
    for (auto [was, now] : {std::pair{before.r, after.r}, {before.g, after.g}, {before.b, after.b}}) {
        // A channel of 200 should drop to about 58, since 200 * 75 / 255 is 58.8. The tolerance of
        // 2 allows for rounding in the blend.
        EXPECT_NEAR(now, was * 75 / 255, 2);
    }
}

}  // namespace
