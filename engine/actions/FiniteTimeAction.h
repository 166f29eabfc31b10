#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// An action with a known duration in seconds (0 for the instant ones such as CallFunc).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration; }
    /// What secondsUntilChange() would say `secondsIn` seconds after the action began (a sequence asks its
    /// current action this, which it drives by progress rather than by steps); 0 unless it only waits.
    virtual float secondsUntilChangeAt(float /*secondsIn*/) const { return 0; }

protected:
    explicit FiniteTimeAction(float durationSeconds) : duration(durationSeconds > 0 ? durationSeconds : 0) {}

    float duration;
};

}  // namespace engine
