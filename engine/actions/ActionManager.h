#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

/// Steps every running action once per frame. A node's actions are paused while it is off the stage.
/// Actions are retained until done or removed; targets are not (a node removes its actions when it
/// goes). Main-thread only.
class ActionManager {
public:
    /// Starts `action` on `target`; `paused` when the target is not on the stage yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Every action still running, of every target (the leak check of long runs).
    size_t getTotalActionCount() const;
    /// Game seconds until an action of a target on the stage changes something (0: the next frame may);
    /// infinity when none runs.
    double secondsUntilChange() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    /// The stage has counted this frame's time: actions started from here until update() ends began
    /// after it, so their first step counts none of it. One started between frames (by a touch, or as a
    /// scene enters) counts the whole of the next frame.
    void beginFrame() { inFrame = true; }
    /// Steps the actions of every target that is not paused by `dt` seconds; those done are stopped and dropped.
    void update(float dt);

private:
    struct Target {
        Node* node;
        bool paused;
        std::vector<RefPtr<Action>> actions;
    };
    Target* findTarget(const Node* node);
    const Target* findTarget(const Node* node) const;
    void detach(Target& entry, Action* action);  // drops one action without stopping it

    std::vector<Target> targets;  // in the order they first ran an action, so a frame is reproducible
    bool inFrame = false;
    std::vector<const Action*> startedInFrame;  // compared only, never followed
};

}  // namespace engine
