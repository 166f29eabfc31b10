#include "DialogLayer.h"

#include <algorithm>

#include "VisibleRect.h"
#include "engine/base/Create.h"
#include "engine/base/Translation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/DialogDelegate.h"
#include "ui/QuestionFit.h"

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr float kFontSize = 36;
constexpr float kLineWidth = 380;  // design units
constexpr float kLabelY = 320;     // panel coordinates
// Space kept clear between the question and the panel's top edge or the Cancel button (design units).
constexpr float kQuestionMargin = 20;
// Below this a child (or the parent reading aloud) would struggle; no question needs it.
constexpr float kSmallestFontSize = 20;

}  // namespace

DialogLayer* DialogLayer::create() {
    return engine::createWith(new DialogLayer(), &DialogLayer::init);
}

engine::Scene* DialogLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (DialogLayer* dialog = create()) scene->addChild(dialog);
    return scene;
}

const char* DialogLayer::questionForType(int type) {
    switch (type) {
    case kGoHome:
        return "Are you sure you want to return to the main menu? Your current progress will be lost.";
    case kExitGame:
        return "Are you sure you want to exit this game?";
    case kChooseAnother:
        return "Are you sure you want to choose another character? Your current progress will be lost.";
    case kGoBack:
        return "Are you sure you want to go back? Your current progress will be lost.";
    default:
        return "Are you sure you want to reset and start over?";
    }
}

bool DialogLayer::init() {
    if (!ParentLayer::init()) return false;

    panel = engine::Sprite::create("dialog_bg.png");
    const engine::Size design = VisibleRect::getDesignSize();
    VisibleRect::setPosition(panel, engine::Vec2(design.width / 2, design.height / 2));
    addChild(panel);
    const engine::Size panelSize = panel->getContentSize();

    textLabel = engine::Label::create("", kFont, kFontSize);
    if (textLabel) {
        textLabel->setLineWidth(kLineWidth);
        textLabel->setHorizontalAlignment(engine::Label::HAlignment::Center);
        textLabel->setVerticalAlignment(engine::Label::VAlignment::Center);
        textLabel->setPosition(panelSize.width / 2, kLabelY);
        panel->addChild(textLabel);
    }

    auto press = [this](engine::Ref* sender) { onAction(sender); };
    engine::MenuItemImage* cancel =
        engine::MenuItemImage::create("dialog_btn_cancel.png", "dialog_btn_cancel.png", press);
    cancel->setTag(kTagCancel);
    cancel->setPosition(244, 180);
    engine::MenuItemImage* ok = engine::MenuItemImage::create("dialog_btn_ok.png", "dialog_btn_ok.png", press);
    ok->setTag(kTagOk);
    ok->setPosition(244, 80);

    cancelButton = cancel;
    buttonMenu = engine::Menu::createWithItems({cancel, ok});
    buttonMenu->setPosition(0, 0);
    buttonMenu->setAnchorPoint(engine::Vec2(0, 0));
    panel->addChild(buttonMenu);
    return true;
}

void DialogLayer::onEnter() {
    ParentLayer::onEnter();
    if (textLabel) {
        textLabel->setString(engine::translate(questionForType(dialogType)));
        fitQuestionToPanel();
    }

    // Nothing below the dialog reacts while it is up.
    swallowTouchesBelow();
}

void DialogLayer::fitQuestionToPanel() {
    if (!panel || !cancelButton) return;
    fitQuestionInRoom(textLabel, {kLabelY, cancelButton->getBoundingBox().getMaxY() + kQuestionMargin,
                                  panel->getContentSize().height - kQuestionMargin, kFontSize, kSmallestFontSize});
}

// The safe answer first: a child pressing Enter at once keeps what they made.
engine::Node* DialogLayer::getMainAction() const { return cancelButton; }

bool DialogLayer::answerBackKey() {
    if (cancelButton) onAction(cancelButton);
    return true;
}

int DialogLayer::getDialogType() const { return dialogType; }
void DialogLayer::setDialogType(int type) { dialogType = type; }
DialogDelegate* DialogLayer::getDialogDelegate() const { return dialogDelegate; }
void DialogLayer::setDialogDelegate(DialogDelegate* delegate) { dialogDelegate = delegate; }

void DialogLayer::onAction(engine::Ref* sender) {
    if (isMenuLocked) return;
    isMenuLocked = true;
    playTapSound();

    auto* item = static_cast<engine::Node*>(sender);
    // Where the machine may not be left (a classroom), agreeing to exit only closes the question.
    const bool exitRefused = dialogType == kExitGame && !engine::Stage::getInstance().isExitAllowed();
    if (item->getTag() == kTagCancel || exitRefused) {
        // The parent may hold the last reference; keep this dialog alive until the frame's end, since the
        // press is still being delivered through its menu.
        retain();
        autorelease();
        removeFromParent();
        return;
    }
    if (item->getTag() == kTagOk) {
        if (dialogType == kExitGame) {
            engine::Stage::getInstance().end();
        } else if (dialogType == kGoHome) {
            if (dialogDelegate) dialogDelegate->dialogGoHome();
        } else if (dialogDelegate) {
            dialogDelegate->dialogOk(dialogType);
        }
    }
    stopMenuTouch();
}
