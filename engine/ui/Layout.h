#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// A plain container with a content size and a tag: one page of a PagedView, or any group of widgets.
/// Anchor (0, 0); children are placed in its own space. Main-thread only.
class Layout : public Node {
public:
    /// An empty layout of size 0; autoreleased.
    static Layout* create();

protected:
    Layout() = default;
};

}  // namespace engine
