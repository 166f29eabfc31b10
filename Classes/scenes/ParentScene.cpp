/*
 * Gives a screen its shared behaviour: key handling, button bars, press locks, tap answers, and
 * the layers that ask a question over it. A press on a bar button reaches onMenuBtn, which checks
 * the locks and then uses the button's tag to choose a hook, a dialog or a toggle; derived screens
 * fill in the hooks. Questions and gates are found by looking through the screen's children, so no
 * pointer to them is kept that could go stale. init has to run before the rest, and addLeftBar
 * before toggleList, which moves entries between positions recorded there.
 */
#include "ParentScene.h"

#include <utility>

#include "ControlManager.h"
#include "Db/Salon.h"
#include "SoundSetting.h"
#include "SystemFunction.h"
#include "VisibleRect.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Sound.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/Notifications.h"
#include "engine/events/Touch.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/DialogLayer.h"
#include "ui/KeyboardFocus.h"
#include "ui/NoticePanel.h"
#include "ui/ParentalGate.h"
#include "ui/ParentLayer.h"

namespace {

// Used both for the whole-screen lock of stopMenuTouch and for the per-button memory of takePress,
// so a change here alters both. It must also stay longer than kFoldSeconds; see toggleList.
constexpr float kMenuLockSeconds = 1.0f;  // how long an accepted press locks the buttons
constexpr float kFoldSeconds = 0.6f;      // the folding list's move and scale
constexpr const char* kBackSound = "button_back.mp3";
constexpr double kTapAnswerSeconds = 0.4;  // about a bark: taps closer than that get one answer

// Z-orders of the bars: folded list entries hide behind the list button of the strip above them.
constexpr int kListBgZOrder = 0;
constexpr int kFoldingListZOrder = 1;
constexpr int kRightBarZOrder = 1;
constexpr int kLeftStripZOrder = 2;

}  // namespace

// A null screen is passed on as a null scene before anything is built, so a failed create()
// reaches the caller of createSceneOf unchanged.
engine::Scene* ParentScene::wrapInScene(ParentScene* screen, const char* name) {
    if (!screen) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->setName(name);
    scene->addChild(screen);
    return scene;
}

void ParentScene::playEffect(const char* file) {
    // What a child's tap sets off stands out of the tune: the music steps back while it plays.
    engine::Sound& sound = engine::Sound::getInstance();
    // The effect has to be started first: its return value tells duckMusicUnder which sound the
    // music makes way for.
    sound.duckMusicUnder(sound.playEffect(file, false, 1.0f, 0.0f, 1.0f));
}

// The dog's own voice, heard over the tune as it is (it also barks by itself every few seconds).
void ParentScene::bark() { engine::Sound::getInstance().playEffect("animal_dog4_tavo.mp3", false, 1.0f, 0.0f, 1.0f); }

void ParentScene::answerTapsOn(engine::Node* node, std::function<void()> answer) {
    if (!node || !answer) return;
    engine::TouchListener* listener = engine::TouchListener::create();
    // Counted from the screen's making too: the second of a double tap that changed the screen was meant
    // for the screen before.
    listener->onTouchBegan = [node, answer = std::move(answer), last = engine::Stage::getInstance().getTotalTime()](
                                 engine::Touch* touch, engine::Event*) mutable {
        // A node taken out of the tree or hidden stays silent, and such a touch does not count
        // towards the pause between answers.
        if (!node->getParent() || !node->isVisible() || !node->hitTest(touch->getLocation())) return false;
        const double now = engine::Stage::getInstance().getTotalTime();
        if (now - last < kTapAnswerSeconds) return false;
        last = now;
        answer();
        return false;
    };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
}

ParentScene::~ParentScene() {
    // The notification centre does not retain its observers; never leave one behind.
    engine::Notifications::getInstance().removeAllObservers(this);
}

// Derived screens call this first and stop if it returns false. It puts the lock and the list into
// their starting state and hooks up the keys, so anything a screen sets in these fields beforehand
// is lost.
bool ParentScene::init() {
    if (!engine::Layer::init()) return false;
    isMenuLocked = false;
    loopEffectId = 0;
    // 1 means unfolded. addLeftBar places the entries in their open positions, so the first
    // toggleList folds them away.
    listState = 1;

    engine::KeyboardListener* keys = engine::KeyboardListener::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        // With a question or the picker up, the back key answers it: it never reaches the screen, which
        // would ask again or leave with the question still open.
        if (code == engine::KeyCode::Back) {
            // When a layer takes the key, neither the back sound nor the screen's hook follows.
            if (answerBackKeyWithLayer()) return;
            // The key is the screen's back button: it sounds as the button does.
            playEffect(kBackSound);
        }
        // Reached by every key other than Back, and by a Back that no layer took, so an override
        // has to test the key code itself.
        onKeyReleasedCallBack(code, event);
    };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    KeyboardFocus::create(this);
    return true;
}

void ParentScene::onEnter() { engine::Layer::onEnter(); }

// The two watchers are registered by priority and not on a node, so they are taken out by hand
// here. Clearing the pointers keeps a later watchTouches or onExit from removing the same listener
// twice.
void ParentScene::onExit() {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    if (touchWatch) dispatcher.removeEventListener(touchWatch);
    if (keyWatch) dispatcher.removeEventListener(keyWatch);
    touchWatch = nullptr;
    keyWatch = nullptr;
    engine::Layer::onExit();
}

// A second call replaces the first pair of listeners, so at most one callback is watched at a
// time. Each listener holds its own copy of the callback: a counter captured by value would count
// touches and keys separately, so shared state belongs behind a pointer or reference. The callback
// is called unchecked and must not be empty.
void ParentScene::watchTouches(std::function<void()> touched) {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    if (touchWatch) dispatcher.removeEventListener(touchWatch);
    if (keyWatch) dispatcher.removeEventListener(keyWatch);
    engine::TouchListener* watch = engine::TouchListener::create();
    watch->onTouchBegan = [touched](engine::Touch*, engine::Event*) {
        touched();
        return false;
    };
    // A child playing with keys or a switch is as busy as one who touches.
    engine::KeyboardListener* keys = engine::KeyboardListener::create();
    keys->onKeyPressed = [touched](engine::KeyCode, engine::Event*) { touched(); };
    // Before every listener of the screen's nodes, which may keep the touch to themselves.
    dispatcher.addEventListenerWithFixedPriority(watch, -1);
    dispatcher.addEventListenerWithFixedPriority(keys, -1);
    touchWatch = watch;
    keyWatch = keys;
}

void ParentScene::onKeyReleasedCallBack(engine::KeyCode /*keyCode*/, engine::Event* /*event*/) {}

engine::Node* ParentScene::getMainAction() const { return nullptr; }

// Walks the tree with its own stack. All children of a node are compared before any of them is
// entered, and the child pushed last is entered first. With children A and B, the order is A, B,
// then B's children, then A's. This decides which node wins when a tag occurs twice. The screen
// itself is never compared.
engine::Node* ParentScene::findDescendant(int tag) const {
    std::vector<const engine::Node*> waiting{this};
    while (!waiting.empty()) {
        const engine::Node* node = waiting.back();
        waiting.pop_back();
        for (engine::Node* child : node->getChildren()) {
            if (child->getTag() == tag) return child;
            waiting.push_back(child);
        }
    }
    return nullptr;
}

std::vector<engine::Vec2> ParentScene::getPathWhileHeld(engine::Node* /*button*/) const { return {}; }

// Also fills designSize and realDesignSize, which hold no measured values until then. A screen
// that places nodes by designSize must call this first, as Home does for its play button.
void ParentScene::initLoadBg(const char* file) {
    designSize = VisibleRect::getDesignSize();
    realDesignSize = VisibleRect::getRealDesignSize();
    engine::Sprite* background = engine::Sprite::create(file);
    addChild(background, -1);
    VisibleRect::setPosition(background, engine::Vec2(designSize.width / 2, designSize.height / 2));
    bgSprite = background;
}

// Empty so that onMenuBtn can call any hook without asking whether the screen has a use for it.
void ParentScene::backAction() {}
void ParentScene::nextAction() {}
void ParentScene::resetAction() {}
void ParentScene::saveAction() {}

void ParentScene::dialogGoHome() { ControlManager::getInstance()->goHome(); }

void ParentScene::dialogOk(int /*type*/) { engine::Notifications::getInstance().removeAllObservers(this); }

// The lock holds from this line on; only its clearing waits. Clearings are not merged: with calls
// at 0 s and 0.6 s, the first one opens the buttons at 1.0 s, 0.4 s after the second call.
void ParentScene::stopMenuTouch() {
    isMenuLocked = true;
    runAction(engine::Sequence::create(engine::Delay::create(kMenuLockSeconds),
                                       engine::CallFunc::create([this] { enableMenu(); })));
}

void ParentScene::enableMenu() { isMenuLocked = false; }

bool ParentScene::takePress(int action) {
    if (actionsJustTaken.count(action)) {
        ParentLayer::playTapSound();
        return false;
    }
    actionsJustTaken.insert(action);
    runAction(engine::Sequence::create(engine::Delay::create(kMenuLockSeconds),
                                       engine::CallFunc::create([this, action] { actionsJustTaken.erase(action); })));
    return true;
}

// Only direct children count, so a layer has to be added to the screen itself to be found here.
ParentLayer* ParentScene::topLayerOver() const {
    ParentLayer* top = nullptr;
    for (engine::Node* child : getChildren()) {  // in drawing order: the last one found is on top
        if (auto* layer = dynamic_cast<ParentLayer*>(child); layer && layer->isRunning()) top = layer;
    }
    return top;
}

// Unlike topLayerOver, this does not ask whether the dialog is running, so a dialog counts as open
// from the moment it is added.
DialogLayer* ParentScene::openQuestion() const {
    for (engine::Node* child : getChildren()) {
        if (auto* dialog = dynamic_cast<DialogLayer*>(child)) return dialog;
    }
    return nullptr;
}

// Only the topmost layer is asked. With no layer, or one that declines by returning false, the key
// falls through to the screen.
bool ParentScene::answerBackKeyWithLayer() {
    ParentLayer* top = topLayerOver();
    return top && top->answerBackKey();
}

void ParentScene::openDialog(int type) {
    // One question at a time: a second would stack on the first, darkening the screen and needing a
    // Cancel of its own.
    if (openQuestion()) return;
    // Made before the notice is dismissed, so that a failed creation leaves the notice where it
    // was.
    DialogLayer* dialog = DialogLayer::create();
    if (!dialog) return;
    // The notice would lie over the question's buttons and take the tap meant for OK; the question is
    // what the child is asked now.
    if (NoticePanel* notice = NoticePanel::onRunningScene()) notice->dismiss();
    dialog->setDialogType(type);
    dialog->setDialogDelegate(static_cast<DialogDelegate*>(this));
    addChild(dialog, kDialogZOrder);
}

void ParentScene::openParentalGate() {
    // The page lies outside the game: a grown-up answers first.
    openParentalGate([] { SystemFunction().showMoreGame(); });
}

// The test is wider than the one in openDialog: any running layer blocks the gate, not just a
// question. When it is blocked or cannot be made, onPassed is dropped without being run.
void ParentScene::openParentalGate(std::function<void()> onPassed) {
    // One gate at a time, and none over a question.
    if (topLayerOver()) return;
    ParentalGate* gate = ParentalGate::create(std::move(onPassed));
    if (!gate) return;
    if (NoticePanel* notice = NoticePanel::onRunningScene()) notice->dismiss();
    addChild(gate, kDialogZOrder);
}

Salon* ParentScene::createSalon(int iid, int x, int y, int level, int count) {
    Salon* salon = Salon::create();
    if (!salon) return nullptr;
    salon->setIid(iid);
    salon->setX(static_cast<float>(x));
    salon->setY(static_cast<float>(y));
    salon->setLevel(level);
    salon->setCount(count);
    return salon;
}

void ParentScene::petSound(float /*elapsedSeconds*/) { bark(); }

namespace {

// The tag is what onMenuBtn dispatches on, so a new button needs both a tag here and a case there.
// The handler holds a plain pointer to the screen.
engine::MenuItemImage* makeButton(ParentScene* scene, const char* normal, const char* pressed, int tag) {
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(normal, pressed, [scene](engine::Ref* sender) { scene->onMenuBtn(sender); });
    item->setTag(tag);
    return item;
}

// One picture for both states: the button's image does not change when it is pressed.
engine::MenuItemImage* makeButton(ParentScene* scene, const char* picture, int tag) {
    return makeButton(scene, picture, picture, tag);
}

// "TL": keeps its distance from the top-left corner of the visible area.
void placeTopLeft(engine::Node* node, engine::Vec2 point) { VisibleRect::setPosition(node, point, true, false, true, false); }
// The mirror of placeTopLeft: the last two flags trade places, so the node follows the right edge
// instead of the left.
void placeTopRight(engine::Node* node, engine::Vec2 point) { VisibleRect::setPosition(node, point, true, false, false, true); }

}  // namespace

// The three common buttons are made up front, and each layout adds just those it shows. Both menus
// join the screen in every layout, so toggleList finds a list even where it has no entries.
void ParentScene::addLeftBar(LeftBar kind) {
    engine::Menu* strip = engine::Menu::create();
    engine::Menu* list = engine::Menu::create();

    // Home and back share a picture but not a tag: home opens the question about leaving, while
    // back goes straight to backAction.
    engine::MenuItemImage* home = makeButton(this, "common/btn_back.png", kTagHome);
    engine::MenuItemImage* back = makeButton(this, "common/btn_back.png", kTagBack);
    engine::MenuItemImage* more = makeButton(this, "common/btn_more.png", kTagMoreGames);

    switch (kind) {
    case LeftBar::kBack:
        placeTopLeft(back, {60, 900});
        strip->addChild(back);
        break;
    case LeftBar::kBackAndMoreGames:
        placeTopLeft(back, {60, 900});
        placeTopLeft(more, {160, 900});
        strip->addChild(back);
        strip->addChild(more);
        break;
    case LeftBar::kFoldingList: {
        engine::Sprite* listBg = engine::Sprite::create("common/list_bg.png");
        // Scaling works around the anchor. With it at 0.9 of the height, the background shrinks up
        // towards the list button when toggleList takes its vertical scale to 0.
        listBg->setAnchorPoint({0.5f, 0.9f});
        placeTopLeft(listBg, {60, 910});
        listBg->setTag(kTagListBg);
        addChild(listBg, kListBgZOrder);
        listBgPos = listBg->getPosition();

        engine::MenuItemImage* listButton = makeButton(this, "common/btn_list.png", kTagList);
        engine::MenuItemImage* music =
            makeButton(this, "common/list_music.png", "common/list_music_off.png", kTagMusic);
        engine::MenuItemImage* homeEntry = makeButton(this, "common/list_home.png", kTagHome);
        engine::MenuItemImage* reset = makeButton(this, "common/list_reset.png", kTagReset);
        // For this entry, selected means sound off: its second picture is the off one. toggleMusic
        // keeps to the same meaning.
        if (!SoundSetting::isSoundOn()) music->setSelected(true);

        placeTopLeft(listButton, {60, 900});
        placeTopLeft(more, {160, 900});
        placeTopLeft(music, {60, 805});
        placeTopLeft(homeEntry, {60, 720});
        placeTopLeft(reset, {60, 636});
        strip->addChild(listButton);
        strip->addChild(more);
        list->addChild(music);
        list->addChild(homeEntry);
        list->addChild(reset);

        // Read back after placing, because placeTopLeft fits the point to the visible area and the
        // result may differ from the numbers above. toggleList needs the real positions to move
        // between.
        listBtnPos = listButton->getPosition();
        musicPos = music->getPosition();
        homePos = homeEntry->getPosition();
        resetPos = reset->getPosition();
        break;
    }
    case LeftBar::kHomeAboveMoreGames:
        placeTopLeft(home, {62.5f, 900});
        placeTopLeft(more, {64.5f, 790});
        strip->addChild(home);
        strip->addChild(more);
        break;
    case LeftBar::kBackAboveMoreGames:
        placeTopLeft(back, {60, 900});
        placeTopLeft(more, {64.5f, 790});
        strip->addChild(back);
        strip->addChild(more);
        break;
    default:
        break;
    }

    // Removed only after the layout is done, so the remaining buttons keep their places. The
    // parent test covers layouts that never added it, such as kBack.
    if (!SystemFunction().hasMoreGamesPage() && more->getParent()) strip->removeChild(more);
    strip->setTag(kTagLeftStrip);
    strip->setPosition(0, 0);
    strip->setAnchorPoint({0, 0});
    addChild(strip, kLeftStripZOrder);

    // List and strip both sit at the origin with the same anchor, so listBtnPos, measured in the
    // strip, names the same spot for the list's entries. Moving one of the menus would make the
    // entries fold to the wrong place.
    list->setTag(kTagFoldingList);
    list->setPosition(0, 0);
    list->setAnchorPoint({0, 0});
    addChild(list, kFoldingListZOrder);
}

// The corner belongs to next when both buttons are shown, with back 100 units to its left (580 and
// 480); a lone back takes the corner itself.
void ParentScene::addRightBar(RightBar kind) {
    engine::Menu* bar = engine::Menu::create();
    engine::MenuItemImage* next = makeButton(this, "common/btn_next.png", kTagNext);
    engine::MenuItemImage* back = makeButton(this, "common/btn_back.png", kTagBack);
    switch (kind) {
    case RightBar::kNext:
        placeTopRight(next, {577.5f, 896.5f});
        bar->addChild(next);
        break;
    case RightBar::kBack:
        placeTopRight(back, {577.5f, 896.5f});
        bar->addChild(back);
        break;
    case RightBar::kNextAndBack:
        placeTopRight(next, {580, 900});
        placeTopRight(back, {480, 900});
        bar->addChild(next);
        bar->addChild(back);
        break;
    default:
        break;
    }
    bar->setTag(kTagRightBar);
    bar->setPosition(0, 0);
    addChild(bar, kRightBarZOrder);
}

// The sender must be a node, since the cast is unchecked. A press passes the screen lock, then
// takePress, and only then has an effect; the music entry skips both.
void ParentScene::onMenuBtn(engine::Ref* sender) {
    auto* item = static_cast<engine::Node*>(sender);
    const int tag = item->getTag();
    // The music entry is the one button that works during the lock, and it may be switched back at once.
    if (isMenuLocked && tag != kTagMusic) return;
    // Comes after the lock test on purpose: a press dropped by the lock is not remembered, so the
    // button answers as soon as the lock ends.
    if (tag != kTagMusic && !takePress(tag)) return;

    switch (tag) {
    case kTagBack:
        playEffect(kBackSound);
        backAction();
        break;
    case kTagNext:
        playEffect("button_next.mp3");
        nextAction();
        break;
    case kTagHome:
        playEffect("select_filtericon8.mp3");
        // Only asks. Going home is left to dialogGoHome, once the player has confirmed.
        openDialog(DialogLayer::kGoHome);
        break;
    case kTagMusic:
        playEffect("button_common2.mp3");
        toggleMusic(sender);
        break;
    case kTagMoreGames:
        playEffect("button_game.mp3");
        openParentalGate();
        break;
    case kTagSave:
        // No sound is played here for save, nor for reset below: that is left to the hooks.
        // toggleList plays its own.
        saveAction();
        break;
    case kTagList:
        toggleList();
        break;
    case kTagReset:
        resetAction();
        break;
    case kTagClick:
        ParentLayer::playTapSound();
        break;
    default:
        break;
    }
}

// Stores the new setting and matches the picture to it. The sender must be a MenuItemImage, as the
// cast is unchecked; Home's sound switch arrives here too, through the same tag.
void ParentScene::toggleMusic(engine::Ref* sender) {
    auto* item = static_cast<engine::MenuItemImage*>(sender);
    if (SoundSetting::isSoundOn()) {
        SoundSetting::storeSoundOn(false);
        item->setSelected(true);
    } else {
        SoundSetting::storeSoundOn(true);
        item->setSelected(false);
    }
}

// The state flips at once, while the movement takes 0.6 s. Through onMenuBtn, takePress refuses
// the list button for 1.0 s, so one fold is finished before the next begins; a fold longer than
// that pause would let opposing moves run together.
void ParentScene::toggleList() {
    engine::Node* listBg = getChildByTag(kTagListBg);
    engine::Node* list = getChildByTag(kTagFoldingList);
    // Without addLeftBar there is nothing to fold, and listState stays as it was.
    if (!list) return;
    engine::Node* music = list->getChildByTag(kTagMusic);
    engine::Node* home = list->getChildByTag(kTagHome);
    engine::Node* reset = list->getChildByTag(kTagReset);
    auto move = [](engine::Node* node, engine::Vec2 to) {
        if (node) node->runAction(engine::MoveTo::create(kFoldSeconds, to));
    };

    if (listState == 1) {
        listState = 0;
        // All entries gather at the list button, whose strip is drawn above them and hides them.
        move(music, listBtnPos);
        move(home, listBtnPos);
        move(reset, listBtnPos);
        if (listBg) listBg->runAction(engine::ScaleTo::create(kFoldSeconds, 1.0f, 0.0f));
        playEffect("button_setting_out.mp3");
    } else {
        listState = 1;
        move(music, musicPos);
        move(home, homePos);
        move(reset, resetPos);
        if (listBg) listBg->runAction(engine::ScaleTo::create(kFoldSeconds, 1.0f, 1.0f));
        playEffect("button_setting_in.mp3");
    }
}

// dynamic_cast turns a missing bar into a null pointer, so a screen with one bar or none can call
// this too. The folding list is a menu of its own and is not affected.
void ParentScene::allowMenuTouch(bool enabled) {
    if (auto* strip = dynamic_cast<engine::Menu*>(getChildByTag(kTagLeftStrip))) strip->setEnabled(enabled);
    if (auto* bar = dynamic_cast<engine::Menu*>(getChildByTag(kTagRightBar))) bar->setEnabled(enabled);
}
