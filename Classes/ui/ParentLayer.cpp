/*
 * Builds what a layer over a screen needs: init() lays the dim and routes key releases to a
 * virtual hook. Back key, main button and key hook have neutral defaults here, for subclasses to
 * override. The button lock is a plain flag that a subclass's press handler tests and sets; this
 * class only clears it.
 */
#include "ParentLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Sound.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Stage.h"

namespace {

// The dim over the screen below a modal layer (of 255).
constexpr uint8_t kBackdropOpacity = 180;
// How long a press locks the layer's buttons, in seconds.
constexpr float kMenuLockSeconds = 1.0f;

}  // namespace

void ParentLayer::playTapSound() { engine::Sound::getInstance().playEffect("button_common.mp3", false, 1.0f, 0.0f, 1.0f); }

bool ParentLayer::init() {
    if (!engine::Layer::init()) return false;

    const engine::Size size = getContentSize();
    engine::ColorLayer* backdrop =
        engine::ColorLayer::create(engine::Color4B{0, 0, 0, kBackdropOpacity}, size.width, size.height);
    // Added before a subclass adds its own children, so panels and buttons draw over the dim;
    // without it the layer still opens.
    if (backdrop) addChild(backdrop);

    engine::KeyboardListener* keys = engine::KeyboardListener::create();
    // Goes through the virtual hook, so a subclass's override receives the key without a listener
    // of its own.
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) { onKeyReleasedCallBack(code, event); };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void ParentLayer::onEnter() { engine::Layer::onEnter(); }

void ParentLayer::onKeyReleasedCallBack(engine::KeyCode /*keyCode*/, engine::Event* /*event*/) {}

bool ParentLayer::answerBackKey() { return false; }

engine::Node* ParentLayer::getMainAction() const { return nullptr; }

// Each call starts its own timer and stops no earlier one: calls at 0 s and 0.6 s clear the lock
// at 1.0 s and again at 1.6 s.
void ParentLayer::stopMenuTouch() {
    runAction(engine::Sequence::create(engine::Delay::create(kMenuLockSeconds),
                                       engine::CallFunc::create([this] { enableMenu(); })));
}

void ParentLayer::enableMenu() { isMenuLocked = false; }

void ParentLayer::swallowTouchesBelow() {
    // A second call would register a second listener; the same pointer is what isBlockingTouches()
    // reports.
    if (touchBlocker) return;
    engine::TouchListener* blocker = engine::TouchListener::create();
    blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    blocker->setSwallowTouches(true);
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(blocker, this);
    touchBlocker = blocker;
}
