/*
 * Keeps one flat list of observations in the order they were added and matches posts against it by
 * name and sender. A post gathers shared pointers to its matches before calling any handler, and a
 * removal both erases the observation and clears its active flag, so handlers may add or remove
 * observers during a post.
 */
#include "engine/events/Notifications.h"

#include <algorithm>

namespace engine {

Notifications& Notifications::getInstance() {
    // Never destroyed: objects freed at exit may still remove their observations.
    static auto* centre = new Notifications();
    return *centre;
}

void Notifications::addObserverFunction(Ref* target, std::function<void(Ref*)> handler, const std::string& name,
                                        Ref* expectedSender) {
    // The sender is not compared: observing the same name again for another sender keeps the first
    // handler and sender.
    if (isObserving(target, name)) return;
    observations.push_back(std::make_shared<Observation>(Observation{target, name, expectedSender, std::move(handler)}));
}

void Notifications::postNotification(const std::string& name, Ref* sender) {
    std::vector<std::shared_ptr<Observation>> called;
    for (const auto& observation : observations) {
        if (observation->name != name) continue;
        // Filters only when both sides name a sender.
        if (sender && observation->expectedSender && observation->expectedSender != sender) continue;
        called.push_back(observation);
    }
    for (const auto& observation : called) {
        // Read just before each call, since an earlier handler may have removed this one.
        if (observation->active) observation->handler(sender);
    }
}

void Notifications::removeObserver(Ref* target, const std::string& name) {
    std::erase_if(observations, [&](const std::shared_ptr<Observation>& o) {
        if (o->target != target || o->name != name) return false;
        o->active = false;
        return true;
    });
}

int Notifications::removeAllObservers(Ref* target) {
    return static_cast<int>(std::erase_if(observations, [&](const std::shared_ptr<Observation>& o) {
        if (o->target != target) return false;
        o->active = false;
        return true;
    }));
}

bool Notifications::isObserving(const Ref* target, const std::string& name) const {
    return std::any_of(observations.begin(), observations.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

size_t Notifications::getObserverCount() const { return observations.size(); }

}  // namespace engine
