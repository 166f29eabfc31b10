#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

/// Hands touches and keys to listeners in priority order: fixed priorities below 0 (lowest first), then
/// scene-graph listeners (the node drawn on top first), then fixed priorities of 0 and above. Listeners
/// of nodes that are not on the stage are not asked. Retains its listeners. Main-thread only.
class EventDispatcher {
public:
    /// Registers `listener` for `node`: it is asked in drawing order, top first, while the node is on the
    /// stage, and goes away when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers `listener` at a fixed priority (lower is asked first; negative before scene-graph ones).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Unregisters; safe while dispatching (the listener is not asked again).
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    /// True while `listener` is registered here.
    bool hasEventListener(const EventListener* listener) const;
    /// How many listeners of `type` are registered, on the stage or not (the leak check of long runs).
    size_t getListenerCount(EventListener::Type type) const;

    // Platform entry points; locations are in design (world) units.
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id, Vec2 location);
    void dispatchKeyPressed(KeyCode code);
    void dispatchKeyReleased(KeyCode code);

    /// Forgets every touch in progress without telling anyone (a scene reset).
    void forgetTouches() { touches.clear(); }
    /// Tells the claimants of every touch in progress that it is cancelled; its later phases reach no one.
    void cancelTouches();
    /// True while a touch someone claimed is in progress.
    bool hasTouchInProgress() const { return !touches.empty(); }
    /// While set, a touch that begins is given to no one, nor are its moves and its end; touches in
    /// progress go on as before.
    void setNewTouchesRefused(bool refused) { newTouchesRefused = refused; }
    bool areNewTouchesRefused() const { return newTouchesRefused; }
    /// How many touch phases the platform has handed in since launch, claimed or not: whoever keeps time
    /// can tell when the player last touched the screen.
    unsigned long long getTouchPhaseCount() const { return touchPhaseCount; }
    /// How many touches began while new ones were refused, since launch.
    unsigned long long getRefusedTouchCount() const { return refusedTouchCount; }

private:
    enum class Phase { Moved, Ended, Cancelled };
    struct TouchInProgress {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListener>> claimants;
    };

    std::vector<RefPtr<EventListener>> listenersInOrder(EventListener::Type type) const;
    bool isAskable(const EventListener* listener) const;
    void dispatchTouchPhase(Phase phase, int id, Vec2 location);

    std::vector<RefPtr<EventListener>> listeners;
    std::map<int, TouchInProgress> touches;
    unsigned nextRegistrationOrder = 0;
    bool newTouchesRefused = false;
    unsigned long long touchPhaseCount = 0;
    unsigned long long refusedTouchCount = 0;
};

}  // namespace engine
