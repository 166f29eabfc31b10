#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Touch;

/// A touch widget with a normal and a pressed picture. Its touch handler hears Began when a touch starts
/// on it, Moved for every move, then Ended when the touch is released on the button or Cancelled when it
/// is released elsewhere (or the system cancels it, or an enclosing scroll area takes it over as a drag).
/// It swallows the touches it claims. Anchor (0.5, 0.5), content size that of the normal picture.
/// Main-thread only.
class Button : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchHandler = std::function<void(Ref* sender, TouchEventType type)>;

    /// A button with the two pictures (through the texture cache; an empty pressed name means the normal
    /// picture; a missing picture gives an empty sprite and the cache's log line). Autoreleased.
    static Button* create(const std::string& normalPicture, const std::string& pressedPicture = "");

    bool initWithPictures(const std::string& normalPicture, const std::string& pressedPicture);

    /// Replaces the touch handler; called with the button as sender.
    void addTouchEventListener(TouchHandler handler) { touchHandler = std::move(handler); }
    /// The same with a target (not retained) and `void T::onTouch(Ref* sender, Button::TouchEventType)`.
    template <class T>
    void addTouchEventListener(T* target, void (T::*handler)(Ref*, TouchEventType)) {
        touchHandler = [target, handler](Ref* sender, TouchEventType type) { (target->*handler)(sender, type); };
    }

    /// A disabled button claims no touches.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    /// True while it shows its pressed picture.
    bool isHighlighted() const { return highlighted; }

    /// A number the owner keeps with the button (an item index, say); 0 by default.
    void setUserValue(long value) { userValue = value; }
    long getUserValue() const { return userValue; }

    /// The pictures it shows when not pressed and while pressed.
    Sprite* getNormalSprite() const { return normalSprite.get(); }
    Sprite* getPressedSprite() const { return pressedSprite.get(); }

private:
    Button() = default;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    void setHighlighted(bool on);
    void send(TouchEventType type);

    RefPtr<Sprite> normalSprite;
    RefPtr<Sprite> pressedSprite;
    RefPtr<TouchListener> listener;
    TouchHandler touchHandler;
    bool touchEnabled = true;
    bool highlighted = false;
    int trackedTouchId = -1;
    // False once the press is over while the touch goes on (an enclosing scroll area took it over).
    bool pressing = false;
    long userValue = 0;
};

}  // namespace engine
