#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over frames. The action manager starts it on its target, steps it
/// once per frame while the target is on the stage and stops it when it is done. Main-thread only.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// Binds the action to `target` and resets its progress (an action can be run again).
    virtual void startWithTarget(Node* target);
    /// Ends the action; `getTarget()` is nullptr afterwards.
    virtual void stop();
    /// Advances by `dt` seconds of game time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const { return true; }
    /// Game seconds from now until a step would change something (the target, or the action's own
    /// course); 0 when the next one may. An action that only waits says how long.
    virtual float secondsUntilChange() const { return 0; }
    /// Applies progress `t` (0 = start, 1 = end) to the target; used by composite actions.
    virtual void update(float t);

    Node* getTarget() const { return target; }
    void setTag(int tag) { this->tag = tag; }
    int getTag() const { return tag; }

protected:
    Action() = default;

    Node* target = nullptr;  // not retained: the manager keeps the node's actions only while it lives

private:
    int tag = kInvalidTag;
};

}  // namespace engine
