/*
 * Sets and clears the target, so overrides must call these.
 */
#include "engine/actions/Action.h"

namespace engine {

void Action::startWithTarget(Node* newTarget) { target = newTarget; }

void Action::stop() { target = nullptr; }

// Ignores progress unless overridden.
void Action::update(float) {}

}  // namespace engine
