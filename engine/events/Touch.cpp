/*
 * Creates autoreleased touches and moves them on, saving the old location before overwriting it.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

void Touch::moveTo(Vec2 newLocation) {
    previousLocation = location;
    location = newLocation;
}

}  // namespace engine
