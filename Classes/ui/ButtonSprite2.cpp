#include "ButtonSprite2.h"

#include <cmath>

#include "UserManager.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"

ButtonSprite2* ButtonSprite2::create(const std::string& file) { return createFromFile<ButtonSprite2>(file); }

bool ButtonSprite2::onTouchBegan(engine::Touch* touch) {
    if (!isAllowTouch) return false;
    if (UserManager::getInstance()->getIsNoTouch() == 1) return false;
    if (!hitTest(touch)) return false;
    isDragging = false;
    isVerticalMove = false;
    startPoint = touch->getLocation();
    // Claimed but not swallowed: a scrolling view below hears the touch too until it becomes a drag.
    return true;
}

void ButtonSprite2::onTouchMoved(engine::Touch* touch) {
    if (isDragging) {
        if (isSet(dragMoveHandler)) {
            setVisible(false);
            report(dragMoveHandler, touch);
        }
        return;
    }
    // Every move is measured from where the touch began, so a touch that set off vertically can still
    // turn into a drag later.
    lastPoint = touch->getLocation();
    const float dx = lastPoint.x - startPoint.x;
    const float dy = lastPoint.y - startPoint.y;
    if (std::fabs(dx) < std::fabs(dy)) {
        isVerticalMove = true;
        return;
    }
    touchListener->setSwallowTouches(true);
    isDragging = true;
    if (isSet(dragStartHandler)) {
        setVisible(false);
        report(dragStartHandler, touch);
    }
}

void ButtonSprite2::onTouchEnded(engine::Touch* touch) {
    setVisible(isEndShow);
    touchListener->setSwallowTouches(false);
    if (isDragging) {
        report(dragEndHandler, touch);
    } else if (!isVerticalMove) {
        report(clickHandler, touch);
    }
}
