/*
 * A timed action with no effect of its own, which reports all the time it has left as idle: 0.5 s
 * into a 2 s wait that is 1.5 s, and past the end 0.
 */
#include "engine/actions/Delay.h"

#include <algorithm>

namespace engine {

Delay* Delay::create(float seconds) {
    auto* delay = new Delay(seconds);
    delay->autorelease();
    return delay;
}

float Delay::secondsUntilChangeAt(float secondsIn) const { return std::max(0.0f, getDuration() - secondsIn); }

}  // namespace engine
