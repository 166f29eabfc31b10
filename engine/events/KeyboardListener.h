#pragma once

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

namespace engine {

class Event;

/// Hears key presses and releases; every enabled keyboard listener on the stage hears every key.
class KeyboardListener : public EventListener {
public:
    /// A new enabled listener; autoreleased.
    static KeyboardListener* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyboardListener() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
