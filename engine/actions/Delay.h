#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

/// Does nothing for a while; the pause between the steps of a sequence.
class Delay : public ActionInterval {
public:
    /// A wait of `seconds`; autoreleased.
    static Delay* create(float seconds);
    float secondsUntilChangeAt(float secondsIn) const override;

private:
    explicit Delay(float seconds) : ActionInterval(seconds) {}
};

}  // namespace engine
