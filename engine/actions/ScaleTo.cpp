/*
 * Scales both axes independently over the same time, from the values found at the start.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* action = new ScaleTo(seconds, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* newTarget) {
    ActionInterval::startWithTarget(newTarget);
    if (!newTarget) return;
    startX = newTarget->getScaleX();
    startY = newTarget->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target) return;
    // From 1 to 3, t = 0.25 gives 1.5; an axis whose end equals its start keeps its value.
    target->setScaleX(startX + (endX - startX) * t);
    target->setScaleY(startY + (endY - startY) * t);
}

}  // namespace engine
