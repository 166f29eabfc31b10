#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// A finite action driven by elapsed time: each step maps the seconds since it started to progress
/// 0..1 and calls update(t), so an action of D seconds is done on the first frame D seconds or more
/// after its start. (The action manager makes a step of zero for one started inside a frame.)
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed; }
    /// Before its first step, 0: that step applies its start.
    float secondsUntilChange() const override { return stepped ? secondsUntilChangeAt(elapsed) : 0; }

protected:
    explicit ActionInterval(float durationSeconds) : FiniteTimeAction(durationSeconds) {}

private:
    float elapsed = 0;
    bool stepped = false;  // a zero-length action is done only once it has applied its end
};

}  // namespace engine
