#include "Show1.h"

#include <algorithm>
#include <string>

#include "AlumnAdapter.h"
#include "ControlManager.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/events/Notifications.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

namespace {

constexpr int kBottomMenuZOrder = 1;

std::string backgroundPicture(int index) { return "show/bg_" + std::to_string(index + 1) + ".jpg"; }

}  // namespace

engine::Scene* Show1::scene() { return createSceneOf<Show1>(); }

Show1* Show1::create() { return engine::createWith(new Show1(), &Show1::init); }

bool Show1::init() {
    if (!ParentScene::init()) return false;
    backgroundIndex = 0;
    modelAdded = false;
    initLoadBg(backgroundPicture(0).c_str());

    auto press = [this](engine::Ref* sender) { onMenu(sender); };
    auto button = [](const char* picture, int tag, engine::Vec2 point, engine::MenuItemImage::Handler handler) {
        engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, std::move(handler));
        item->setTag(tag);
        // On the stage's boards in front of the dog, with the dog in the centred design area.
        VisibleRect::setPosition(item, point);
        return item;
    };
    engine::MenuItemImage* home =
        button("show/btn_home.png", kTagHome, {140, 80}, [this](engine::Ref* sender) { onMenuBtn(sender); });
    engine::MenuItemImage* background = button("show/btn_bg.png", kTagBackgroundButton, {320, 80}, press);
    engine::MenuItemImage* photo = button("show/btn_photo.png", kTagPhotoButton, {500, 80}, press);
    bottomMenu = engine::Menu::createWithItems({home, background, photo});
    bottomMenu->setPosition(0, 0);
    bottomMenu->setAnchorPoint({0, 0});
    addChild(bottomMenu, kBottomMenuZOrder);

    addLeftBar(LeftBar::kBack);
    engine::Notifications::getInstance().addObserver(this, &Show1::saveOk, AlumnAdapter::kSaveEndNotification, this);
    engine::Notifications::getInstance().addObserver(this, &Show1::saveNowIfDue, engine::Stage::kWillEndNotification);
    engine::Sound::getInstance().playBackgroundMusic("show_bgm.mp3", true);
    return true;
}

void Show1::onEnter() {
    ParentScene::onEnter();
    isMenuLocked = false;

    UserManager* play = UserManager::getInstance();
    engine::Sprite* model = play->getModel();
    idleLife.adopt(this, model, play->getModelid());
    idleLife.start();
    if (!modelAdded && model) {
        modelAdded = true;
        // The play state holds the dog, at its place on the dress scene. That scene has left the stage
        // and lets the dog go when it goes, which may be after this entrance (while a reference from its
        // making still waits in the autorelease pool): the dog leaves it here.
        model->removeFromParentAndCleanup(false);
        addChild(model, 0);
    }
}

void Show1::onExit() {
    saveNowIfDue();
    idleLife.stop();
    ParentScene::onExit();
}

void Show1::modelCloseEye(float /*elapsedSeconds*/) { idleLife.blink(); }

void Show1::modelOpenEye() { idleLife.openEyes(); }

void Show1::playTail(float /*elapsedSeconds*/) { idleLife.wagTail(); }

void Show1::onMenu(engine::Ref* sender) {
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (!takePress(tag)) return;
    switch (tag) {
    case kTagBackgroundButton:
        playEffect("button_game.mp3");
        nextBackground();
        break;
    case kTagPhotoButton:
        capture();
        break;
    default:
        break;
    }
}

void Show1::nextBackground() {
    const std::string previous = backgroundPicture(backgroundIndex);
    backgroundIndex = (backgroundIndex + 1) % kBackgroundCount;
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture = cache.addImage(backgroundPicture(backgroundIndex));
    // Only the picture changes: the sprite keeps its place and no node is added per press.
    if (texture && bgSprite) bgSprite->setTexture(texture);
    // A whole screen's picture each: the one left is loaded again when its turn comes round.
    if (texture) cache.removeTextureIfUnused(previous);
}

void Show1::capture() {
    releaseCapture();
    engine::Node* strip = getChildByTag(kTagLeftStrip);
    bottomMenu->setVisible(false);
    if (strip) strip->setVisible(false);

    // The photo has the pixels of the screen it was taken on (1080 x 2400 on such a phone), so it is as
    // sharp as what the child saw; a screen smaller than the design still gets one pixel a design unit,
    // as much as the pictures hold. Cut to whole pixels, past the single-precision error of the visible
    // size (639.99994 wide on a 1080 x 1920 frame), which a plain cut would turn into a column less.
    constexpr float kSlack = 0.001f;
    // The view's scale follows a window resized since launch; VisibleRect's stays as it was.
    const engine::View* view = engine::Stage::getInstance().getOpenGLView();
    const float pixelsPerUnit = std::max(1.0f, view ? view->getScaleX() : VisibleRect::getRealDesignScale());
    const engine::Size size = getContentSize();
    captureTarget = engine::RenderTarget::create(static_cast<int>(size.width * pixelsPerUnit + kSlack),
                                                 static_cast<int>(size.height * pixelsPerUnit + kSlack));
    if (captureTarget) {
        const float scaleX = getScaleX(), scaleY = getScaleY();
        setScale(pixelsPerUnit);
        captureTarget->drawNow(this);
        setScaleX(scaleX);
        setScaleY(scaleY);
    }
    // Scheduled even without a target, so that the player hears that the photo could not be saved.
    captureWaitingForSave = true;
    scheduleOnce(&Show1::savePhoto, kSaveDelaySeconds);
    playEffect("button_camera.mp3");

    bottomMenu->setVisible(true);
    if (strip) strip->setVisible(true);
}

void Show1::saveNowIfDue(engine::Ref* /*sender*/) {
    // The shutter has sounded, so the photo must reach the album even when the screen goes before its
    // save is due: the back key is not held by the buttons' lock, nor is closing the game.
    if (!captureWaitingForSave) return;
    unschedule(&Show1::savePhoto);
    savePhoto(0);
}

void Show1::savePhoto(float /*elapsedSeconds*/) {
    captureWaitingForSave = false;
    capturedImage = captureTarget ? captureTarget->newImage() : nullptr;  // a failed read-back logs why
    AlumnAdapter::saveToAlumn(capturedImage, this);
}

void Show1::saveOk(engine::Ref* /*sender*/) {
    if (captureWaitingForSave) return;  // a newer capture is still to be saved; its own end frees it
    releaseCapture();
}

void Show1::releaseCapture() {
    captureTarget.reset();
    capturedImage.reset();
}

void Show1::backAction() {
    engine::Notifications::getInstance().removeAllObservers(this);
    // The child's outfit goes back with the dog: the dress scene takes it off this stage, eyes open.
    idleLife.stop();
    ControlManager::getInstance()->rtnDress();
    UserManager::getInstance()->setModel(nullptr);
}

engine::Node* Show1::getMainAction() const { return findDescendant(kTagPhotoButton); }

void Show1::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode == engine::KeyCode::Back) backAction();
}
