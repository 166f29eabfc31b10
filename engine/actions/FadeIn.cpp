/*
 * Fades from the opacity found at the start up to 255.
 */
#include "engine/actions/FadeIn.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeIn* FadeIn::create(float seconds) {
    auto* action = new FadeIn(seconds);
    action->autorelease();
    return action;
}

void FadeIn::startWithTarget(Node* newTarget) {
    ActionInterval::startWithTarget(newTarget);
    if (newTarget) from = newTarget->getOpacity();
}

void FadeIn::update(float t) {
    // Rounds to the nearest step: from 0, t = 0.5 gives 127.5 and so 128.
    if (target) target->setOpacity(static_cast<uint8_t>(std::lround(from + (255 - from) * t)));
}

}  // namespace engine
