#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// Runs an action again and again until stopped; time left over at the end of one round goes into the next.
class RepeatForever : public Action {
public:
    /// Autoreleased; nullptr (with an assertion) for a null action.
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit RepeatForever(ActionInterval* action) : inner(action) {}

    RefPtr<ActionInterval> inner;
};

}  // namespace engine
