/*
 * Creates touch listeners already autoreleased, so callers need not release them.
 */
#include "engine/events/TouchListener.h"

namespace engine {

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

}  // namespace engine
