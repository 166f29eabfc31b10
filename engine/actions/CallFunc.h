#pragma once

#include <functional>

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

/// Calls a function once, at once: `target->*fn()` or any callable. The target is not retained (it is
/// usually the node running the action, or its scene), so it cannot keep itself alive through it.
class CallFunc : public FiniteTimeAction {
public:
    template <class T>
    static CallFunc* create(T* target, void (T::*fn)()) {
        return create([target, fn] { (target->*fn)(); });
    }
    /// Autoreleased; a null function makes an action that does nothing.
    static CallFunc* create(std::function<void()> function);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return called; }

private:
    explicit CallFunc(std::function<void()> function) : FiniteTimeAction(0), function(std::move(function)) {}

    std::function<void()> function;
    bool called = false;
};

}  // namespace engine
