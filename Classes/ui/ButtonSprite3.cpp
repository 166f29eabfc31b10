#include "ButtonSprite3.h"

#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"

ButtonSprite3* ButtonSprite3::create(const std::string& file) { return createFromFile<ButtonSprite3>(file); }

bool ButtonSprite3::onTouchBegan(engine::Touch* touch) {
    if (!isAllowTouch) return false;
    // Swallowing is switched on before the hit test: once this sprite has been asked, a touch it claims
    // never reaches the shelf or anything else below it.
    touchListener->setSwallowTouches(true);
    if (!hitTest(touch)) return false;
    isDragging = false;
    isVerticalMove = false;
    startPoint = touch->getLocation();
    if (isSet(clickHandler)) {
        setVisible(false);
        report(clickHandler, touch);
    }
    return true;
}

void ButtonSprite3::onTouchMoved(engine::Touch* touch) {
    touchListener->setSwallowTouches(true);
    if (isSet(movedHandler)) {
        setVisible(false);
        report(movedHandler, touch);
    }
}

void ButtonSprite3::onTouchEnded(engine::Touch* touch) {
    report(endedHandler, touch);
    touchListener->setSwallowTouches(true);
    setVisible(isEndShow);
}
