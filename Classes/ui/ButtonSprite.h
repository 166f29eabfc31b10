#pragma once

#include "TouchSprite.h"

/// A plain tap button: a touch that begins on it and ends without having moved is a click, wherever it
/// ends. It never swallows, and a cancelled touch clicks nothing.
class ButtonSprite : public TouchSprite {
public:
    /// Autoreleased. A missing picture gives a sprite with no size, which no touch hits.
    static ButtonSprite* create(const std::string& file);

    template <class T>
    void setOnClickListener(T* target, void (T::*operation)(engine::Ref*)) {
        listenerTarget = target;
        clickHandler = bind(operation);
    }

private:
    friend class TouchSprite;
    ButtonSprite() = default;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    Handler clickHandler;
    bool isMoved = false;
};
