#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

/// Runs finite actions one after the other; its duration is the sum of theirs. An instant action
/// (CallFunc) runs in the frame its turn comes.
class Sequence : public ActionInterval {
public:
    /// `Sequence::create(Delay::create(0.1f), CallFunc::create(this, &Dog::openEyes))`; autoreleased.
    /// nullptr (with an assertion) when an action is null or none is given.
    template <class... Actions>
    static Sequence* create(Actions*... actions) {
        return createWithActions({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    float secondsUntilChangeAt(float secondsIn) const override;

private:
    Sequence(float duration, std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> actions;
    size_t finished = 0;           // actions [0, finished) are done and stopped
    bool currentStarted = false;   // actions[finished] has been started
};

}  // namespace engine
