#pragma once

#include "TouchSprite.h"

/// A sprite that reports a touch in three phases: its click when the touch begins on it, every move, and
/// the end (or cancel). From its first touch on it swallows what it claims. While a handler runs a touch
/// it hides itself; at the end it shows itself again as `isEndShow` says. The spa's tools are made of it.
class ButtonSprite3 : public HidingTouchSprite {
public:
    /// Autoreleased. A missing picture gives a sprite with no size, which no touch hits.
    static ButtonSprite3* create(const std::string& file);

    /// Each setter also makes `target` the target of all three handlers.
    template <class T>
    void setOnClickListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        clickHandler = bind(operation);
    }
    template <class T>
    void setOnMovedListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        movedHandler = bind(operation);
    }
    template <class T>
    void setOnEndedListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        endedHandler = bind(operation);
    }

private:
    friend class TouchSprite;
    ButtonSprite3() = default;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    Handler clickHandler;
    Handler movedHandler;
    Handler endedHandler;
    // Kept as the sprite family keeps them; nothing here reads them.
    bool isDragging = false;
    bool isVerticalMove = false;
    engine::Vec2 startPoint;
    engine::Vec2 lastPoint;
};
