#pragma once

#include <functional>
#include <string>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
class TouchListener;
}  // namespace engine

/// What the three touch-reporting sprites share: a one-by-one touch listener of their own at scene-graph
/// priority (made at construction, not swallowing until a subclass says so), one target shared by all
/// handlers, and the hit test on the sprite's bounding box in its parent's space.
class TouchSprite : public engine::Sprite {
protected:
    /// The listener's four phases; a touch the began phase does not claim sees none of the others.
    virtual bool onTouchBegan(engine::Touch* touch) = 0;
    virtual void onTouchMoved(engine::Touch* touch) = 0;
    virtual void onTouchEnded(engine::Touch* touch) = 0;
    virtual void onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }

    /// A member operation of the target taking the reporting sprite. It is kept apart from its target, so
    /// whichever target was set last is the one it is called on.
    using Handler = std::function<void(engine::Ref* target, engine::Ref* sender)>;

    template <class T>
    static Handler bind(void (T::*operation)(engine::Ref*)) {
        if (!operation) return {};
        return [operation](engine::Ref* target, engine::Ref* sender) {
            // The shared target may be of another class than the operation's.
            T* typed = dynamic_cast<T*>(target);
            PAW_ASSERT(typed, "touch sprite handler called on a target of another class");
            if (typed) (typed->*operation)(sender);
        };
    }

    TouchSprite();

    /// The sprite from `file`; a missing picture leaves it without picture and size, so nothing hits it.
    template <class S>
    static S* createFromFile(const std::string& file) {
        return engine::createWith(new S(), &TouchSprite::initWithFile, file);
    }
    /// Always true: the picture is not required.
    bool initWithFile(const std::string& file);

    bool isSet(const Handler& handler) const { return listenerTarget && handler; }
    /// Calls `handler` on the target with this sprite; with a touch, stores it in the user-object slot
    /// first, where the handler reads its location.
    void report(const Handler& handler, engine::Touch* touch);
    /// The touch location, in the parent's space, lies in the bounding box; a sprite whose picture is
    /// missing (size 0) is never hit.
    bool hitTest(const engine::Touch* touch) const;

    engine::TouchListener* touchListener = nullptr;  // the dispatcher keeps it
    engine::Ref* listenerTarget = nullptr;           // not retained
};

/// A touch sprite that hides while its handlers run a touch, shows itself at the end as `isEndShow` says,
/// and can be told to take no touches at all.
class HidingTouchSprite : public TouchSprite {
public:
    virtual bool getIsEndShow() const { return isEndShow; }
    virtual void setIsEndShow(bool show) { isEndShow = show; }
    virtual bool getIsAllowTouch() const { return isAllowTouch; }
    virtual void setIsAllowTouch(bool allow) { isAllowTouch = allow; }

protected:
    bool isEndShow = true;
    bool isAllowTouch = true;
};
