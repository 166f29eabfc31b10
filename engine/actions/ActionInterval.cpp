#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {
// Sixty steps of 1/60 s add up to a hair under 1 s in floating point; within this, an action is done.
constexpr float kDoneTolerance = 1e-5f;
}  // namespace

void ActionInterval::startWithTarget(Node* newTarget) {
    FiniteTimeAction::startWithTarget(newTarget);
    elapsed = 0;
    stepped = false;
}

void ActionInterval::step(float dt) {
    stepped = true;
    elapsed += dt;
    float t = 1;
    if (duration > 0 && elapsed + kDoneTolerance < duration) t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    update(t);
}

bool ActionInterval::isDone() const { return stepped && elapsed + kDoneTolerance >= duration; }

}  // namespace engine
