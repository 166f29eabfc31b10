#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// The part every listener shares: whether it is on, and where the dispatcher keeps it (the node it
/// belongs to for scene-graph priority, or a fixed priority). Main-thread only.
class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard };

    Type getType() const { return type; }
    /// A disabled listener is skipped, claimed touches included.
    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    bool isRegistered() const { return registered; }
    /// The node of a scene-graph listener; nullptr for a fixed-priority one or once removed.
    Node* getSceneGraphNode() const { return node; }
    int getFixedPriority() const { return fixedPriority; }

protected:
    explicit EventListener(Type type) : type(type) {}

private:
    friend class EventDispatcher;

    Type type;
    bool enabled = true;
    bool registered = false;
    Node* node = nullptr;  // not retained: the node removes its listeners when it goes
    int fixedPriority = 0;
    unsigned registrationOrder = 0;
};

}  // namespace engine
