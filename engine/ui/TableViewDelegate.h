#pragma once

namespace engine {

class TableCell;
class TableView;

/// What a TableView tells its owner. Every notification does nothing unless overridden.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    /// The rows moved (a drag or setScrollOffset).
    virtual void tableDidScroll(TableView* table) { (void)table; }
    /// The table changed its zoom. Tables do not zoom today, so this is not called; it is here for owners
    /// that listen for it.
    virtual void tableDidZoom(TableView* table) { (void)table; }
    /// A touch began and ended on `cell` without dragging.
    virtual void cellTouched(TableView* table, TableCell* cell) {
        (void)table;
        (void)cell;
    }
};

}  // namespace engine
