#pragma once

#include <cstddef>

#include "engine/scene/Node.h"

namespace engine {

/// One row of a TableView. The table places it (anchor (0, 0)) and sets its index; a cell that scrolls
/// out of view goes to the table's reuse queue, from which the data source takes it back with
/// TableView::dequeueCell. Main-thread only.
class TableCell : public Node {
public:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);

    /// An empty cell; autoreleased.
    static TableCell* create();

    /// The row shown, or kNoIndex while the cell waits in the reuse queue.
    size_t getIndex() const { return index; }
    void setIndex(size_t newIndex) { index = newIndex; }

protected:
    TableCell() = default;

private:
    size_t index = kNoIndex;
};

}  // namespace engine
