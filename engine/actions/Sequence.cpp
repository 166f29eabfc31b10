/*
 * Runs a list of actions from one progress value. Each update turns progress into seconds, adds up
 * the durations of the finished actions to find where the current one starts, then starts, updates
 * and stops actions until it meets one still under way. The position is kept between updates in
 * `finished` and `currentStarted`, and goes back to the beginning only on a new start.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Assert.h"

namespace engine {

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& list) {
    PAW_ASSERT(!list.empty(), "a sequence needs at least one action");
    if (list.empty()) return nullptr;
    std::vector<RefPtr<FiniteTimeAction>> kept;
    float duration = 0;
    for (FiniteTimeAction* action : list) {
        PAW_ASSERT(action, "a sequence of a null action");
        if (!action) return nullptr;
        kept.emplace_back(action);
        duration += action->getDuration();
    }
    auto* sequence = new Sequence(duration, std::move(kept));
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(float duration, std::vector<RefPtr<FiniteTimeAction>> list)
    : ActionInterval(duration), actions(std::move(list)) {}

void Sequence::startWithTarget(Node* newTarget) {
    ActionInterval::startWithTarget(newTarget);
    finished = 0;
    currentStarted = false;
}

void Sequence::stop() {
    // Only the current action can be running: those before it were stopped as they completed,
    // those after it have not begun.
    if (finished < actions.size() && currentStarted) actions[finished]->stop();
    // Leaves update() nothing to run until the sequence is started again.
    finished = actions.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    float now = t * getDuration();
    float start = 0;
    for (size_t i = 0; i < finished; ++i) start += actions[i]->getDuration();
    while (finished < actions.size() && target) {
        FiniteTimeAction* action = actions[finished];
        float length = action->getDuration();
        // At t >= 1 every remaining action completes, even if rounding puts the summed durations
        // slightly above `now`. For lengths 1, 0 and 2 s at t = 0.5, `now` is 1.5: the first two
        // complete in this call and the third gets progress 0.25.
        bool completes = t >= 1 || now >= start + length;
        if (!completes && now < start) return;
        // Keeps the action alive through the calls below, which may run game code that lets go of
        // it.
        RefPtr<FiniteTimeAction> keep(action);
        if (!currentStarted) {
            action->startWithTarget(target);
            currentStarted = true;
        }
        if (!completes) {
            action->update(length > 0 ? (now - start) / length : 1);
            return;
        }
        action->update(1);
        // A call-back may have stopped this sequence (and with it the current action) meanwhile.
        if (!target) return;
        action->stop();
        ++finished;
        currentStarted = false;
        start += length;
    }
}

float Sequence::secondsUntilChangeAt(float secondsIn) const {
    if (finished >= actions.size() || !currentStarted) return 0;
    float start = 0;
    for (size_t i = 0; i < finished; ++i) start += actions[i]->getDuration();
    const FiniteTimeAction& current = *actions[finished];
    if (secondsIn >= start + current.getDuration()) return 0;  // the next step ends it
    // The current action counts from its own start: in two waits of 1 s and 2 s, 1.5 s in, the
    // second is asked about 0.5 s and answers 1.5.
    return std::max(0.0f, current.secondsUntilChangeAt(secondsIn - start));
}

}  // namespace engine
