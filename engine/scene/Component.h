#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// A piece of data or behaviour attached to a node. The node retains its components; a component knows
/// its owner (not retained) while attached. Main-thread only.
class Component : public Ref {
public:
    /// The node it is attached to, or nullptr.
    Node* getOwner() const { return owner; }

protected:
    Component() = default;

private:
    friend class Node;
    Node* owner = nullptr;
};

}  // namespace engine
