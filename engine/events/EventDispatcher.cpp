/*
 * Keeps the registered listeners and brings touches and keys to them in priority order. A touch is
 * offered from the top down when it begins; the listeners that accept it become its claimants, and
 * its moves and its end or cancel go to them alone. Keys have no claimants and go to each listener
 * that can be asked. Callbacks may add or remove listeners or reset touches, so the dispatch loops
 * run over their own ordered copy and check again before each call.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Assert.h"
#include "engine/events/Event.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {

// Numbers every node of the tree in drawing order: a higher number is drawn later, that is on top.
void numberInDrawingOrder(Node* node, std::unordered_map<const Node*, int>& order, int& counter) {
    // The first loop stops at the first child whose z order is not negative, so it counts on
    // children sorted by z order. With children at -1, 0 and 2, and none below them, the numbers
    // are 0 for the first child, 1 for the node itself, then 2 and 3.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i], order, counter);
    }
    order[node] = counter++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], order, counter);
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    PAW_ASSERT(listener && node, "listener and node must not be null");
    if (!listener || !node) return;
    PAW_ASSERT(!listener->registered, "listener is already registered");
    // A listener has room for one node or priority and one registration number, so it must be
    // removed before it can be added again.
    if (listener->registered) return;
    listener->node = node;
    listener->fixedPriority = 0;
    listener->registered = true;
    listener->registrationOrder = nextRegistrationOrder++;
    listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    PAW_ASSERT(listener, "listener must not be null");
    if (!listener) return;
    PAW_ASSERT(!listener->registered, "listener is already registered");
    if (listener->registered) return;
    // A null node is what marks a fixed-priority listener for isAskable and listenersInOrder.
    listener->node = nullptr;
    listener->fixedPriority = priority;
    listener->registered = true;
    listener->registrationOrder = nextRegistrationOrder++;
    listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered) return;
    // Clearing the flag also silences the listener in a dispatch already under way, whose own copy
    // of the list still holds it.
    listener->registered = false;
    listener->node = nullptr;
    // Erasing drops the dispatcher's reference; keep the listener alive until we are done with it.
    RefPtr<EventListener> keep(listener);
    std::erase_if(listeners, [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    // A touch in progress stays in the map even when its last claimant goes; its later phases then
    // reach nobody.
    for (auto& entry : touches) {
        std::erase_if(entry.second.claimants, [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    // Collected first, because removeEventListener erases from `listeners` and would upset a loop
    // over it.
    std::vector<RefPtr<EventListener>> going;
    for (const auto& listener : listeners) {
        if (listener->node == node) going.push_back(listener);
    }
    for (const auto& listener : going) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    auto going = listeners;
    for (const auto& listener : going) removeEventListener(listener);
    // The touches are dropped without a cancel callback, since their claimants have just been
    // removed.
    touches.clear();
}

bool EventDispatcher::hasEventListener(const EventListener* listener) const {
    return listener && listener->registered &&
           std::any_of(listeners.begin(), listeners.end(), [listener](const auto& l) { return l.get() == listener; });
}

size_t EventDispatcher::getListenerCount(EventListener::Type type) const {
    return static_cast<size_t>(
        std::count_if(listeners.begin(), listeners.end(), [type](const auto& l) { return l->type == type; }));
}

// Asked when the order is built and again before each callback, as an earlier callback can change
// the answer. A scene-graph listener counts only while its node is running.
bool EventDispatcher::isAskable(const EventListener* listener) const {
    if (!listener->registered || !listener->enabled) return false;
    return listener->node == nullptr || listener->node->isRunning();
}

std::vector<RefPtr<EventListener>> EventDispatcher::listenersInOrder(EventListener::Type type) const {
    // The order is worked out anew for each event, so changes to the tree or to z orders take
    // effect at the next one.
    std::unordered_map<const Node*, int> drawOrder;
    int counter = 0;
    if (Scene* scene = Stage::getInstance().getRunningScene()) numberInDrawingOrder(scene, drawOrder, counter);

    struct Ranked {
        int group;  // 0: fixed below 0, 1: scene graph, 2: fixed 0 and above
        int rank;
        unsigned registration;
        EventListener* listener;
    };
    std::vector<Ranked> ranked;
    for (const auto& listener : listeners) {
        if (listener->type != type || !isAskable(listener)) continue;
        if (listener->node) {
            auto found = drawOrder.find(listener->node);
            if (found == drawOrder.end()) continue;  // running, but not under the running scene
            // Negated so that the node drawn last sorts first: number 5 becomes -5 and comes
            // before -2.
            ranked.push_back({1, -found->second, listener->registrationOrder, listener});
        } else {
            // Priority -1 lands in group 0, ahead of the scene graph; priority 0 lands in group 2,
            // behind it. Within a group the lower number goes first.
            ranked.push_back({listener->fixedPriority < 0 ? 0 : 2, listener->fixedPriority, listener->registrationOrder,
                              listener});
        }
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.rank != b.rank) return a.rank < b.rank;
        // std::sort does not keep the order of equal items, so ties, such as two listeners on one
        // node, are settled by who registered first.
        return a.registration < b.registration;
    });
    // These references keep each listener alive until the caller's loop is over, even if a
    // callback removes it.
    std::vector<RefPtr<EventListener>> ordered;
    ordered.reserve(ranked.size());
    for (const Ranked& r : ranked) ordered.emplace_back(r.listener);
    return ordered;
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
    ++touchPhaseCount;
    // A new touch under the id of one in progress means the platform lost its end: its claimants hear a
    // cancel, so none of them waits for an end that will never come.
    if (auto inProgress = touches.find(id); inProgress != touches.end()) {
        dispatchTouchPhase(Phase::Cancelled, id, inProgress->second.touch->getLocation());
    }
    // Tested after the cancel above, so an old touch under this id is closed even while new ones
    // are refused.
    if (newTouchesRefused) {
        ++refusedTouchCount;
        return;  // unclaimed, so its moves and its end go nowhere either
    }
    // Entered before anyone is asked, so a callback that calls cancelTouches finds this touch too.
    TouchInProgress& entry = touches[id];
    entry.touch = Touch::create(id, location);
    entry.claimants.clear();
    RefPtr<Touch> touch = entry.touch;

    for (const auto& listener : listenersInOrder(EventListener::Type::Touch)) {
        if (!isAskable(listener)) continue;  // removed or switched off by an earlier callback
        auto* touchListener = static_cast<TouchListener*>(listener.get());
        if (!touchListener->onTouchBegan) continue;
        Event event(touchListener->node);
        if (!touchListener->onTouchBegan(touch, &event)) continue;
        // Looked up again because the callback may have erased the entry. Comparing the touch as
        // well as the id catches a new touch that has taken over the same id.
        auto found = touches.find(id);
        if (found == touches.end() || found->second.touch != touch) return;  // the touch was reset meanwhile
        found->second.claimants.emplace_back(touchListener);
        // Listeners further down are never offered the touch, so they cannot become claimants.
        if (touchListener->isSwallowTouches()) break;
    }
    auto found = touches.find(id);
    // With no entry left, dispatchTouchPhase returns early for the moves and the end of an
    // unclaimed touch.
    if (found != touches.end() && found->second.touch == touch && found->second.claimants.empty()) touches.erase(found);
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) {
    ++touchPhaseCount;
    dispatchTouchPhase(Phase::Moved, id, location);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) {
    ++touchPhaseCount;
    dispatchTouchPhase(Phase::Ended, id, location);
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) {
    ++touchPhaseCount;
    dispatchTouchPhase(Phase::Cancelled, id, location);
}

void EventDispatcher::cancelTouches() {
    // Each pass erases its entry before any callback runs, and begin() is taken afresh because
    // those callbacks may change the map.
    while (!touches.empty()) {
        const auto first = touches.begin();
        dispatchTouchPhase(Phase::Cancelled, first->first, first->second.touch->getLocation());
    }
}

void EventDispatcher::dispatchTouchPhase(Phase phase, int id, Vec2 location) {
    auto found = touches.find(id);
    if (found == touches.end()) return;  // nobody claimed it
    RefPtr<Touch> touch = found->second.touch;
    // Copied because the entry may be erased on the next line or by a callback.
    std::vector<RefPtr<EventListener>> claimants = found->second.claimants;
    // An ended or cancelled touch leaves the map before its claimants hear of it, so a
    // cancelTouches call from a callback does not report it twice.
    if (phase != Phase::Moved) touches.erase(found);
    touch->moveTo(location);

    // Claimants are asked in today's order, so a claimant that started swallowing keeps the touch from
    // the ones below it.
    for (const auto& listener : listenersInOrder(EventListener::Type::Touch)) {
        // A listener added since the touch began is in the order but not among the claimants, so
        // it is passed over.
        if (std::find(claimants.begin(), claimants.end(), listener) == claimants.end()) continue;
        if (!isAskable(listener)) continue;
        auto* touchListener = static_cast<TouchListener*>(listener.get());
        Event event(touchListener->node);
        const auto& callback = phase == Phase::Moved   ? touchListener->onTouchMoved
                               : phase == Phase::Ended ? touchListener->onTouchEnded
                                                       : touchListener->onTouchCancelled;
        if (callback) callback(touch, &event);
        if (touchListener->isSwallowTouches()) break;
    }
}

// Keys are not swallowed: a listener that handles one does not keep it from those after it.
void EventDispatcher::dispatchKeyPressed(KeyCode code) {
    for (const auto& listener : listenersInOrder(EventListener::Type::Keyboard)) {
        if (!isAskable(listener)) continue;
        auto* keyboardListener = static_cast<KeyboardListener*>(listener.get());
        Event event(keyboardListener->node);
        if (keyboardListener->onKeyPressed) keyboardListener->onKeyPressed(code, &event);
    }
}

// Nothing ties a release to its press, so a listener added in between hears only the release.
void EventDispatcher::dispatchKeyReleased(KeyCode code) {
    for (const auto& listener : listenersInOrder(EventListener::Type::Keyboard)) {
        if (!isAskable(listener)) continue;
        auto* keyboardListener = static_cast<KeyboardListener*>(listener.get());
        Event event(keyboardListener->node);
        if (keyboardListener->onKeyReleased) keyboardListener->onKeyReleased(code, &event);
    }
}

}  // namespace engine
