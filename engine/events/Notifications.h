#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// The notification centre: targets observe a name and are called back when it is posted. Targets are
/// not retained: a node's observations go with it, any other object must remove its own before it goes.
/// Main-thread only.
class Notifications {
public:
    static Notifications& getInstance();

    /// Calls `(target->*handler)(sender)` on every post of `name` whose sender is `expectedSender` (any
    /// sender when that is null; a post without sender reaches every observer). A second observation of
    /// the same name by the same target is ignored.
    template <class T>
    void addObserver(T* target, void (T::*handler)(Ref* sender), const std::string& name, Ref* expectedSender = nullptr) {
        addObserverFunction(target, [target, handler](Ref* sender) { (target->*handler)(sender); }, name, expectedSender);
    }
    /// The same with any callable in place of a member function.
    void addObserverFunction(Ref* target, std::function<void(Ref*)> handler, const std::string& name,
                             Ref* expectedSender = nullptr);

    /// Calls the observers of `name` registered before this post began, in the order they observed.
    /// Observations removed by a handler during the post are not called.
    void postNotification(const std::string& name, Ref* sender = nullptr);

    void removeObserver(Ref* target, const std::string& name);
    /// Removes every observation of `target`; returns how many there were.
    int removeAllObservers(Ref* target);
    bool isObserving(const Ref* target, const std::string& name) const;
    /// How many observations are in force (the leak check of long runs).
    size_t getObserverCount() const;

private:
    struct Observation {
        Ref* target;
        std::string name;
        Ref* expectedSender;
        std::function<void(Ref*)> handler;
        bool active = true;
    };

    Notifications() = default;
    std::vector<std::shared_ptr<Observation>> observations;
};

}  // namespace engine
