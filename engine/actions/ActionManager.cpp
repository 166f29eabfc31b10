/*
 * Keeps an entry per node with its pause flag and running actions, and advances the unpaused ones
 * on update. An action's target pointer doubles as its running mark: addAction refuses an action
 * that has one, and the removal paths use it to find or skip an action. Call-backs may add, remove
 * or pause actions in mid-update, so update walks copies and looks the entry up again before each
 * step.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <limits>

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::Target* ActionManager::findTarget(const Node* node) {
    auto found = std::find_if(targets.begin(), targets.end(), [node](const Target& t) { return t.node == node; });
    return found == targets.end() ? nullptr : &*found;
}

const ActionManager::Target* ActionManager::findTarget(const Node* node) const {
    auto found = std::find_if(targets.begin(), targets.end(), [node](const Target& t) { return t.node == node; });
    return found == targets.end() ? nullptr : &*found;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    PAW_ASSERT(action && target, "addAction needs an action and a target");
    if (!action || !target) return;
    PAW_ASSERT(!action->getTarget(), "the action is already running");
    if (action->getTarget()) return;
    Target* entry = findTarget(target);
    // `paused` counts only for a new entry; a node that already has one keeps its own flag.
    if (!entry) {
        targets.push_back({target, paused, {}});
        entry = &targets.back();
    }
    entry->actions.emplace_back(action);
    // Marked so that update steps it by 0 this frame: a 0.5 s action started now does not lose
    // 1/60 s to time that passed before it.
    if (inFrame) startedInFrame.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::detach(Target& entry, Action* action) {
    std::erase_if(entry.actions, [action](const RefPtr<Action>& a) { return a.get() == action; });
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* entry = findTarget(action->getTarget());
    if (!entry) return;
    // The entry may hold the last reference, so this one keeps the action alive until stop()
    // returns.
    RefPtr<Action> keep(action);
    detach(*entry, action);
    action->stop();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto found = std::find_if(targets.begin(), targets.end(), [target](const Target& t) { return t.node == target; });
    if (found == targets.end()) return;
    // The entry goes before anything is stopped, so an action that a call-back adds to this node
    // lands in a fresh entry.
    std::vector<RefPtr<Action>> going = std::move(found->actions);
    targets.erase(found);
    // Stopping may call back into the game (an animation puts its first picture back), so it comes last.
    for (const auto& action : going) {
        if (action->getTarget()) action->stop();
    }
}

void ActionManager::removeAllActions() {
    while (!targets.empty()) removeAllActionsFromTarget(targets.front().node);
}

// With duplicate tags the one added first wins, so removeActionByTag takes off just that one.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Target* entry = findTarget(target);
    if (!entry) return nullptr;
    for (const auto& action : entry->actions) {
        if (action->getTag() == tag) return action.get();
    }
    return nullptr;
}

size_t ActionManager::getTotalActionCount() const {
    size_t count = 0;
    for (const Target& target : targets) count += target.actions.size();
    return count;
}

// Infinity when nothing runs or every target is paused; unpaused waits of 2.5 and 0.4 give 0.4.
double ActionManager::secondsUntilChange() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Target& target : targets) {
        if (target.paused) continue;
        for (const RefPtr<Action>& action : target.actions) soonest = std::min<double>(soonest, action->secondsUntilChange());
    }
    return soonest;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Target* entry = findTarget(target);
    return entry ? entry->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    std::vector<Node*> stepping;
    for (const Target& entry : targets) {
        if (!entry.paused) stepping.push_back(entry.node);
    }
    for (Node* node : stepping) {
        Target* entry = findTarget(node);
        if (!entry || entry->paused) continue;
        // Taken only after the entry is found; until then the pointer is merely compared, as an
        // earlier call-back may have removed the node.
        RefPtr<Node> keepNode(node);  // an action's call-back may remove its node from the scene
        std::vector<RefPtr<Action>> actions = entry->actions;
        for (const auto& action : actions) {
            // Stopped by an earlier call-back of this frame, or the node left the stage meanwhile?
            entry = findTarget(node);
            if (!entry || entry->paused || action->getTarget() != node) continue;
            if (std::find(entry->actions.begin(), entry->actions.end(), action) == entry->actions.end()) continue;
            const bool startedNow =
                std::find(startedInFrame.begin(), startedInFrame.end(), action.get()) != startedInFrame.end();
            action->step(startedNow ? 0 : dt);
            // The step itself may have stopped the action, which must not be stopped twice.
            if (!action->isDone() || action->getTarget() != node) continue;
            if (Target* still = findTarget(node)) detach(*still, action);
            action->stop();
        }
    }
    // Emptied entries go only here, and a node's pause flag goes with its entry.
    std::erase_if(targets, [](const Target& t) { return t.actions.empty(); });
    // These pointers own nothing; one left over could match a later action at the same address and
    // cost it a step.
    startedInFrame.clear();
    inFrame = false;
}

}  // namespace engine
