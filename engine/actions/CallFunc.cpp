/*
 * Runs the stored function at the first step() or update() after each start.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::startWithTarget(Node* newTarget) {
    FiniteTimeAction::startWithTarget(newTarget);
    called = false;
}

void CallFunc::step(float) { update(1); }

void CallFunc::update(float) {
    if (called) return;
    // Set before the call, so a function that leads back here does not run twice.
    called = true;
    if (function) function();
}

}  // namespace engine
