/*
 * Creates an action that only lets its time pass.
 */
#include "engine/actions/Delay.h"

namespace engine {

Delay* Delay::create(float seconds) {
    auto* delay = new Delay(seconds);
    delay->autorelease();
    return delay;
}

}  // namespace engine
