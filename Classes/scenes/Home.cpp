#include "Home.h"

#include "ControlManager.h"
#include "SoundSetting.h"
#include "SystemFunction.h"
#include "VisibleRect.h"
#include "engine/actions/ScaleTo.h"
#include "engine/scene/Stage.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/DialogLayer.h"

namespace {

constexpr int kMenuZOrder = 10;
constexpr float kHopSeconds = 0.1f;  // each half of the dog's little hop at a tap

}  // namespace

engine::Scene* Home::createScene() { return createSceneOf<Home>(); }

Home* Home::create() { return engine::createWith(new Home(), &Home::init); }

bool Home::init() {
    if (!ParentScene::init()) return false;
    initLoadBg("bg/home_bg.jpg");

    engine::Sprite* dog = engine::Sprite::create("home/home_dog.png");
    // The dogs sit on the background's meadow, which stays with the centred design area: pinned to the
    // bottom edge they sank under play on a tall screen, which then covered their faces.
    VisibleRect::setPosition(dog, {280, 480});
    addChild(dog);
    answerTapsOn(dog, [dog] {
        bark();
        if (engine::Stage::getInstance().isReducedMotion()) return;  // the bark answers alone
        dog->runAction(engine::Sequence::create(engine::ScaleTo::create(kHopSeconds, 1.04f),
                                                engine::ScaleTo::create(kHopSeconds, 1.0f)));
    });

    engine::MenuItemImage* play = engine::MenuItemImage::create(
        "home/play.png", "home/play.png", [this](engine::Ref* sender) { onMenu(sender); });
    play->setTag(kTagPlay);
    VisibleRect::setPosition(play, {designSize.width * 0.5f, 320});

    auto barButton = [this](engine::Ref* sender) { onMenuBtn(sender); };
    engine::MenuItemImage* more =
        engine::MenuItemImage::create("home/moregames.png", "home/moregames.png", barButton);
    more->setTag(kTagMoreGames);
    VisibleRect::setPosition(more, {453, 80});

    engine::MenuItemImage* album =
        engine::MenuItemImage::create("home/album.png", "home/album.png", [this](engine::Ref* sender) { onMenu(sender); });
    album->setTag(kTagAlbum);

    engine::MenuItemImage* sound =
        engine::MenuItemImage::create("home/home_sound_on.png", "home/home_sound_off.png", barButton);
    sound->setTag(kTagMusic);
    // The album stands where more games would; with that page too, the three share the row under play:
    // sound at the left, the album in the middle, more games at the right.
    const bool moreGames = SystemFunction().hasMoreGamesPage();
    VisibleRect::setPosition(sound, {187, 80});
    VisibleRect::setPosition(album, {moreGames ? designSize.width * 0.5f : 453, 80});

    engine::Menu* menu = engine::Menu::createWithItems({play, album, more, sound});
    if (!moreGames) menu->removeChild(more);
    if (!SoundSetting::isSoundOn()) sound->setSelected(true);
    addChild(menu, kMenuZOrder);
    menu->setPosition(0, 0);

    engine::Sound::getInstance().playBackgroundMusic("play_bgm.mp3", true);
    return true;
}

void Home::onMenu(engine::Ref* sender) {
    if (isMenuLocked) return;
    stopMenuTouch();
    if (static_cast<engine::Node*>(sender)->getTag() == kTagAlbum) {
        playEffect("button_common2.mp3");
        ControlManager::getInstance()->goAlbum();
        return;
    }
    playEffect("sound/button_play.mp3");
    ControlManager::getInstance()->goSelect();
}

engine::Node* Home::getMainAction() const { return findDescendant(kTagPlay); }

void Home::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode != engine::KeyCode::Back) return;
    openDialog(DialogLayer::kExitGame);
}
