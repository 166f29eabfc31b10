#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// A finite action driven by elapsed time: each step maps the seconds since it started to progress
/// 0..1 and calls update(t). Its first step applies t = 0 (the start state), so it runs over the
/// frames after the one it was started in.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed; }

protected:
    explicit ActionInterval(float durationSeconds) : FiniteTimeAction(durationSeconds) {}

private:
    float elapsed = 0;
    bool firstTick = true;
};

}  // namespace engine
