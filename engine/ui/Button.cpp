/*
 * Follows one touch at a time and turns it into calls to the touch handler. trackedTouchId says
 * which touch is owned, pressing whether it still counts as a press. The two part when an
 * enclosing scroll area starts a drag or the button is disabled: later phases then still reach the
 * area, but the handler hears no more of that touch.
 */
#include "engine/ui/Button.h"

#include <utility>

#include "engine/base/Create.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Stage.h"
#include "engine/ui/ScrollArea.h"

namespace engine {

namespace {

ScrollArea* enclosingScrollArea(Node* node) {
    for (Node* n = node->getParent(); n; n = n->getParent()) {
        if (auto* area = dynamic_cast<ScrollArea*>(n)) return area;
    }
    return nullptr;
}

}  // namespace

Button* Button::create(const std::string& normalPicture, const std::string& pressedPicture) {
    return createWith(new Button(), &Button::initWithPictures, normalPicture, pressedPicture);
}

bool Button::initWithPictures(const std::string& normalPicture, const std::string& pressedPicture) {
    if (!Node::init()) return false;
    normalSprite = Sprite::create(normalPicture);
    pressedSprite = Sprite::create(pressedPicture.empty() ? normalPicture : pressedPicture);
    if (!normalSprite || !pressedSprite) return false;

    setAnchorPoint({0.5f, 0.5f});
    setContentSize(normalSprite->getContentSize());
    Size size = getContentSize();
    for (Sprite* sprite : {normalSprite.get(), pressedSprite.get()}) {
        sprite->setPosition(size.width / 2, size.height / 2);
        addChild(sprite);
    }
    // Needs both sprites, so it comes after the null check above.
    setHighlighted(false);

    listener = TouchListener::create();
    listener->setSwallowTouches(true);
    // The lambdas capture a plain pointer: a counted one would form a cycle, as the button itself
    // holds the listener.
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch, false); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch, true); };
    Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Button::setTouchEnabled(bool enabled) {
    touchEnabled = enabled;
    // trackedTouchId stays set, so the rest of the touch is still followed and its end frees the
    // button for another.
    if (!enabled && pressing) {
        pressing = false;
        setHighlighted(false);
    }
}

bool Button::onTouchBegan(Touch* touch) {
    // -1 means no touch is owned; a second finger is refused until the first one ends.
    if (!touchEnabled || trackedTouchId >= 0) return false;
    Vec2 at = touch->getLocation();
    if (!hitTest(at) || !ScrollArea::isTouchableAt(this, at)) return false;
    trackedTouchId = touch->getId();
    pressing = true;
    // The calls below run outside code that may drop the last other reference to this button.
    RefPtr<Button> keepAlive(this);
    setHighlighted(true);
    if (ScrollArea* area = enclosingScrollArea(this)) area->interceptTouch(ScrollArea::TouchPhase::Began, touch);
    send(TouchEventType::Began);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (touch->getId() != trackedTouchId) return;
    RefPtr<Button> keepAlive(this);
    ScrollArea* area = enclosingScrollArea(this);
    bool areaDrags = area && area->interceptTouch(ScrollArea::TouchPhase::Moved, touch);
    if (!pressing) return;  // the area has the touch; this button only passes it on
    if (areaDrags) {
        pressing = false;
        setHighlighted(false);
        send(TouchEventType::Cancelled);
        return;
    }
    // Sliding off only removes the highlight; pressing stays true, so sliding back on restores it.
    setHighlighted(hitTest(touch->getLocation()));
    send(TouchEventType::Moved);
}

void Button::onTouchEnded(Touch* touch, bool cancelled) {
    if (touch->getId() != trackedTouchId) return;
    RefPtr<Button> keepAlive(this);
    // State is reset before any outside call, so the handler already finds the button released and
    // free.
    trackedTouchId = -1;
    bool wasPressing = std::exchange(pressing, false);
    setHighlighted(false);
    if (ScrollArea* area = enclosingScrollArea(this)) {
        area->interceptTouch(cancelled ? ScrollArea::TouchPhase::Cancelled : ScrollArea::TouchPhase::Ended, touch);
    }
    // A press taken over by a drag has already sent Cancelled; this keeps it from ending twice.
    if (!wasPressing) return;
    bool released = !cancelled && hitTest(touch->getLocation());
    send(released ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Button::setHighlighted(bool on) {
    highlighted = on;
    normalSprite->setVisible(!on);
    pressedSprite->setVisible(on);
}

void Button::send(TouchEventType type) {
    if (!touchHandler) return;
    // A handler may replace itself through addTouchEventListener; running a copy keeps the
    // executing function alive.
    TouchHandler call = touchHandler;
    call(this, type);
}

}  // namespace engine
