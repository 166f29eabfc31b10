#pragma once

#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Event;
class Touch;

/// A one-by-one touch listener. onTouchBegan returns true to claim the touch; the claimant then gets its
/// moves, its end or its cancel. A swallowing claimant keeps the touch from every listener asked after it.
class TouchListener : public EventListener {
public:
    /// A new enabled, non-swallowing listener; autoreleased.
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    /// May be switched at any time; it takes effect from the next touch phase.
    void setSwallowTouches(bool swallow) { swallowTouches = swallow; }
    bool isSwallowTouches() const { return swallowTouches; }

private:
    TouchListener() : EventListener(Type::Touch) {}

    bool swallowTouches = false;
};

}  // namespace engine
