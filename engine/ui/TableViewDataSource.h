#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

namespace engine {

class TableCell;
class TableView;

/// What a TableView asks of its owner: how many rows, how large each is, and the cell of a row.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    /// The size of row `index`, in design units (only the height counts in a vertical table).
    virtual Size cellSizeAt(TableView* table, size_t index) = 0;
    /// The cell showing row `index`: one from table->dequeueCell() refilled, or a new one (autoreleased).
    virtual TableCell* cellAt(TableView* table, size_t index) = 0;
    virtual size_t cellCount(TableView* table) = 0;
};

}  // namespace engine
