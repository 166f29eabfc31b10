#include "NoticePanel.h"

#include <algorithm>
#include <cstdint>

#include "VisibleRect.h"
#include "ui/SmallCopy.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Label.h"
#include "ui/ParentLayer.h"

namespace {

constexpr const char* kPanelPicture = "dialog_bg.png";
constexpr const char* kFont = "Marker Felt.ttf";
constexpr float kFontSize = 30;
constexpr float kSmallestFontSize = 18;  // the longest alert, the failed save, still fits at this size
constexpr float kMargin = 26;            // kept clear inside the panel's border (design units)
// The photo's small picture fills the panel's height inside the margins, in a white border as a print has.
constexpr float kPictureBorder = 5;
constexpr float kPictureHeight = NoticePanel::kHeight - 2 * kMargin - 2 * kPictureBorder;
constexpr float kTextGap = 18;  // between the picture and the text

}  // namespace

NoticePanel* NoticePanel::create(const std::string& message, engine::Image* picture) {
    return engine::createWith(new NoticePanel(), &NoticePanel::initWithMessage, message, picture);
}

NoticePanel* NoticePanel::onRunningScene() {
    engine::Scene* scene = engine::Stage::getInstance().getRunningScene();
    return scene ? dynamic_cast<NoticePanel*>(scene->getChildByTag(kTag)) : nullptr;
}

namespace {

// Whether a question, a gate or the picker lies over the screen: a layer of the dialog's kind, on stage.
bool layerOverScreen(engine::Scene* scene) {
    for (engine::Node* screen : scene->getChildren()) {
        for (engine::Node* child : screen->getChildren()) {
            if (auto* layer = dynamic_cast<ParentLayer*>(child); layer && layer->isRunning()) return true;
        }
    }
    return false;
}

}  // namespace

bool NoticePanel::showOnRunningScene(const std::string& message, engine::Image* picture) {
    engine::Stage& stage = engine::Stage::getInstance();
    // A game that is ending has no screen left to tell anything on, and should not stop for a box.
    if (stage.hasEnded()) return true;
    engine::Scene* scene = stage.getRunningScene();
    if (!scene) return false;
    NoticePanel* notice = create(message, picture);
    if (!notice) return false;
    // One at a time: two photos within the notice's time tell the newer news only.
    if (NoticePanel* showing = onRunningScene()) showing->dismiss();
    // A question's panel and buttons fill the middle of the screen: the notice then goes above them, so a
    // tap meant for OK is never taken by the notice.
    if (layerOverScreen(scene)) VisibleRect::setPosition(notice, engine::Vec2(kCentreX, kAboveQuestionY), true);
    scene->addChild(notice, kZOrder, kTag);
    return true;
}

bool NoticePanel::initWithMessage(const std::string& message, engine::Image* picture) {
    if (!engine::Node::init()) return false;
    engine::Sprite* panel = engine::Sprite::create(kPanelPicture);
    if (!panel) {
        engine::Log::error("notice", "cannot show \"%s\": no %s", message.c_str(), kPanelPicture);
        return false;
    }
    setContentSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    VisibleRect::setPosition(this, engine::Vec2(kCentreX, kCentreY), false, true);

    // The question's art made smaller and wider: the same border and colour say it is the game speaking.
    const engine::Size art = panel->getContentSize();
    panel->setScaleX(kWidth / art.width);
    panel->setScaleY(kHeight / art.height);
    panel->setPosition(kWidth / 2, kHeight / 2);
    addChild(panel);

    float textLeft = kMargin;
    if (picture && picture->getWidth() > 0 && picture->getHeight() > 0) {
        addPicture(picture);
        if (pictureSprite) textLeft = pictureSprite->getBoundingBox().getMaxX() + kPictureBorder + kTextGap;
    }

    textLabel = engine::Label::create(message, kFont, kFontSize);
    if (textLabel) {
        textLabel->setHorizontalAlignment(engine::Label::HAlignment::Center);
        textLabel->setVerticalAlignment(engine::Label::VAlignment::Center);
        addChild(textLabel, 1);
        fitText(textLeft, kWidth - kMargin);
    }
    return true;
}

void NoticePanel::addPicture(engine::Image* picture) {
    const float scale = kPictureHeight / static_cast<float>(picture->getHeight());
    const int width = std::max(1, static_cast<int>(static_cast<float>(picture->getWidth()) * scale + 0.5f));
    const int height = static_cast<int>(kPictureHeight);
    engine::RefPtr<engine::Image> copy = smallCopy(*picture, width, height);
    engine::Texture2D* texture = copy ? engine::Texture2D::createWithImage(copy) : nullptr;
    if (!texture) return;  // logged; the text alone still tells the player
    pictureSprite = engine::Sprite::createWithTexture(texture);
    const engine::Vec2 centre(kMargin + kPictureBorder + static_cast<float>(width) / 2, kHeight / 2);
    engine::ColorLayer* border =
        engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255}, static_cast<float>(width) + 2 * kPictureBorder,
                                   static_cast<float>(height) + 2 * kPictureBorder);
    if (border) {
        border->setPosition(kMargin, kHeight / 2 - static_cast<float>(height) / 2 - kPictureBorder);
        addChild(border, 1);
    }
    pictureSprite->setPosition(centre);
    addChild(pictureSprite, 2);
}

void NoticePanel::fitText(float left, float right) {
    // Set as large as the room allows: a short "saved" reads at a glance, the longer failure still fits.
    const float width = right - left;
    const float room = kHeight - 2 * kMargin;
    textLabel->setLineWidth(width);
    for (float size = kFontSize; size >= kSmallestFontSize; size -= 2) {
        textLabel->setFontSize(size);
        if (textLabel->getContentSize().height <= room) break;
    }
    textLabel->setPosition(left + width / 2, kHeight / 2);
}

void NoticePanel::onEnter() {
    engine::Node::onEnter();
    if (!tapListener) {
        // Only a touch on the panel is its own; every other touch goes on to the screen's buttons.
        engine::TouchListener* listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            return isVisible() && hitTest(touch->getLocation());
        };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
            // Taken first: the action may replace the scene, and dismissing may free the notice.
            std::function<void()> action = pictureAction;
            const bool onPicture = pictureSprite && pictureSprite->hitTest(touch->getLocation());
            dismiss();
            if (onPicture && action) action();
        };
        listener->setSwallowTouches(true);
        engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
        tapListener = listener;
    }
    stopAllActions();
    runAction(engine::Sequence::create(engine::Delay::create(kShowSeconds),
                                       engine::CallFunc::create([this] { dismiss(); })));
}

void NoticePanel::dismiss() {
    if (!getParent()) return;
    // The scene may hold the last reference while its touch or its timer is still being delivered.
    retain();
    autorelease();
    removeFromParent();
}
