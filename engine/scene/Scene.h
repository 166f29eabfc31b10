#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of what the stage shows; the game names each scene after its screen (the trace uses it).
class Scene : public Node {
public:
    /// An empty scene the size of the design area; autoreleased.
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
