/*
 * Makes listeners that live on only while something, such as a dispatcher, retains them.
 */
#include "engine/events/KeyboardListener.h"

namespace engine {

KeyboardListener* KeyboardListener::create() {
    auto* listener = new KeyboardListener();
    listener->autorelease();
    return listener;
}

}  // namespace engine
