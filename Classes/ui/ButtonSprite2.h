#pragma once

#include "TouchSprite.h"

/// A sprite that tells a horizontal drag from a vertical move: a touch that starts moving mostly
/// sideways becomes a drag it takes over (it swallows from then on); one that moves mostly up or down
/// is left to a scrolling view below; one that does not move is a click. Ignores touches while the play
/// state's no-touch flag is on.
class ButtonSprite2 : public HidingTouchSprite {
public:
    /// Autoreleased. A missing picture gives a sprite with no size, which no touch hits.
    static ButtonSprite2* create(const std::string& file);

    /// Each setter also makes `target` the target of all four handlers.
    template <class T>
    void setOnClickListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        clickHandler = bind(operation);
    }
    template <class T>
    void setOnDragStartListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        dragStartHandler = bind(operation);
    }
    template <class T>
    void setOnDragMoveListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        dragMoveHandler = bind(operation);
    }
    template <class T>
    void setOnDragEndListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        dragEndHandler = bind(operation);
    }

private:
    friend class TouchSprite;
    ButtonSprite2() = default;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    Handler dragStartHandler;
    Handler dragMoveHandler;
    Handler dragEndHandler;
    Handler clickHandler;
    bool isDragging = false;
    bool isVerticalMove = false;
    engine::Vec2 startPoint;
    engine::Vec2 lastPoint;
};
