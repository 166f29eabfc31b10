#include "ButtonSprite.h"

ButtonSprite* ButtonSprite::create(const std::string& file) { return createFromFile<ButtonSprite>(file); }

bool ButtonSprite::onTouchBegan(engine::Touch* touch) {
    if (!hitTest(touch)) return false;
    isMoved = false;
    return true;
}

void ButtonSprite::onTouchMoved(engine::Touch* /*touch*/) { isMoved = true; }

// Where the touch ends does not matter, only that it never moved.
void ButtonSprite::onTouchEnded(engine::Touch* /*touch*/) {
    if (!isMoved) report(clickHandler, nullptr);
}

void ButtonSprite::onTouchCancelled(engine::Touch* /*touch*/) {}
