#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// An action with a known duration in seconds (0 for the instant ones such as CallFunc).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration; }

protected:
    explicit FiniteTimeAction(float durationSeconds) : duration(durationSeconds > 0 ? durationSeconds : 0) {}

    float duration;
};

}  // namespace engine
