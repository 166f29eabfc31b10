#include "engine/actions/RepeatForever.h"

#include "engine/base/Assert.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    PAW_ASSERT(action, "RepeatForever of a null action");
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* newTarget) {
    Action::startWithTarget(newTarget);
    inner->startWithTarget(newTarget);
}

void RepeatForever::stop() {
    if (target) inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner->step(dt);
    if (!target || !inner->isDone()) return;
    float leftOver = inner->getElapsed() - inner->getDuration();
    inner->stop();
    inner->startWithTarget(target);
    inner->step(0);
    // A round of zero length would loop forever within one frame; it runs once per frame instead.
    if (leftOver > 0 && inner->getDuration() > 0 && target) inner->step(leftOver);
}

}  // namespace engine
