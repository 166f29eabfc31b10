#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A plain grouping node the size of the visible design area.
class Layer : public Node {
public:
    /// Autoreleased.
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
