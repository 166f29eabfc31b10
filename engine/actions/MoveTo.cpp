/*
 * Moves a node along the line between two points.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float seconds, Vec2 position) {
    auto* action = new MoveTo(seconds, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* newTarget) {
    ActionInterval::startWithTarget(newTarget);
    // Read at the start, not in create(), so a move later in a sequence begins where the node is
    // by then.
    if (newTarget) start = newTarget->getPosition();
}

void MoveTo::update(float t) {
    if (target) target->setPosition(start + (end - start) * t);
}

}  // namespace engine
