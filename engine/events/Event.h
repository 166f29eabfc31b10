#pragma once

namespace engine {

class Node;

/// What a listener's callback is told besides the touch or key: the node the listener belongs to.
class Event {
public:
    explicit Event(Node* currentTarget) : currentTarget(currentTarget) {}
    /// The node of a scene-graph listener; nullptr for a fixed-priority one.
    Node* getCurrentTarget() const { return currentTarget; }

private:
    Node* currentTarget;
};

}  // namespace engine
