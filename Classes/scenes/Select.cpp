/*
 * Lets the player pick one of two dogs, stores the choice in UserManager and moves on to the spa.
 * Both pictures share onModel, which tells them apart by tag. A choice sets the inherited menu
 * lock, which also stops the bar's buttons apart from music, and onEnter opens it again.
 */
#include "Select.h"

#include "ControlManager.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/DialogLayer.h"

namespace {

// Above the bars, whose z-orders end at 2, and below the dialogs at 2000.
constexpr int kMenuZOrder = 10;

}  // namespace

engine::Scene* Select::scene() { return createSceneOf<Select>(); }

Select* Select::create() { return engine::createWith(new Select(), &Select::init); }

bool Select::init() {
    if (!ParentScene::init()) return false;
    initLoadBg("bg/select_bg.jpg");

    auto pick = [this](engine::Ref* sender) { onModel(sender); };
    engine::MenuItemImage* dog1 = engine::MenuItemImage::create("select/dog_1.png", "select/dog_1.png", pick);
    dog1->setTag(kTagFirstDog);
    VisibleRect::setPosition(dog1, {160, 320});
    engine::MenuItemImage* dog2 = engine::MenuItemImage::create("select/dog_2.png", "select/dog_2.png", pick);
    dog2->setTag(kTagFirstDog + 1);
    VisibleRect::setPosition(dog2, {480, 640});

    engine::Menu* menu = engine::Menu::createWithItems({dog1, dog2});
    addChild(menu, kMenuZOrder);
    menu->setPosition(0, 0);

    addLeftBar(LeftBar::kBackAndMoreGames);
    engine::Sound::getInstance().playBackgroundMusic("play_bgm.mp3", true);
    return true;
}

// onModel locks without a timer, so the lock is lifted here each time the screen comes on stage.
void Select::onEnter() {
    ParentScene::onEnter();
    isMenuLocked = false;
}

void Select::onModel(engine::Ref* sender) {
    if (isMenuLocked) return;
    isMenuLocked = true;
    // Consecutive tags give consecutive ids, so the second dog's id is one more than the first's.
    // Changing kTagFirstDog shifts both unless 199 changes with it. Stored before goSpa, so the
    // choice is in place when the next screen is requested.
    UserManager::getInstance()->setModelid(static_cast<engine::Node*>(sender)->getTag() - 199);
    playEffect("animal_dog4_tavo.mp3");
    ControlManager::getInstance()->goSpa();
}

void Select::backAction() { ControlManager::getInstance()->goHome(); }

// The dog is a child of the menu, not of the screen, hence the deep search.
engine::Node* Select::getMainAction() const { return findDescendant(kTagFirstDog); }

// The back key asks before going home, while the bar's back button goes there at once through
// backAction.
void Select::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode != engine::KeyCode::Back) return;
    openDialog(DialogLayer::kGoHome);
}
