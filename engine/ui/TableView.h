#pragma once

#include <map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/TableCell.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace engine {

/// A vertical list of rows inside a view rectangle (its content size), clipped to it and scrolled by
/// dragging. Only the rows that overlap the view have cells; a row scrolling out of view gives its cell
/// to a reuse queue. Data source and delegate are not retained. Anchor (0, 0). Main-thread only.
class TableView : public ScrollArea {
public:
    /// TopDown: row 0 at the top of the view and the rows below it; BottomUp: row 0 at the bottom.
    enum class FillOrder { TopDown, BottomUp };

    /// A table of `viewSize` design units asking `dataSource` for its rows (loaded at once); autoreleased.
    static TableView* create(TableViewDataSource* dataSource, Size viewSize);

    bool initWithViewSize(TableViewDataSource* dataSource, Size viewSize);
    void setContentSize(Size size) override;

    void setDataSource(TableViewDataSource* source) { dataSource = source; }
    TableViewDataSource* getDataSource() const { return dataSource; }
    void setDelegate(TableViewDelegate* newDelegate) { delegate = newDelegate; }
    TableViewDelegate* getDelegate() const { return delegate; }
    /// The same as setContentSize / getContentSize.
    void setViewSize(Size size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }
    /// Changing the order reloads the rows.
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return fillOrder; }

    /// Asks the data source again for the row count and sizes, puts every cell into the reuse queue and
    /// builds the rows in view, scrolled back to row 0.
    void reloadData();
    /// A cell from the reuse queue (autoreleased; refill it), or nullptr when the queue is empty.
    TableCell* dequeueCell();

    /// The cell showing row `index`, or nullptr when that row is not in view.
    TableCell* cellAtIndex(size_t index) const;
    /// The cells in view, by row.
    std::vector<TableCell*> getCellsInView() const;
    size_t getQueuedCellCount() const { return queuedCells.size(); }

    /// How far the rows have moved from the start (row 0 at its edge of the view), in design units,
    /// between 0 and getMaxScrollOffset().
    float getScrollOffset() const { return scrollOffset; }
    /// Scrolls to `offset` (clamped), builds the rows that come into view and tells the delegate.
    void setScrollOffset(float offset);
    float getMaxScrollOffset() const;
    /// Row `index`'s rectangle in the space of getContainer().
    Rect getCellRect(size_t index) const;

protected:
    TableView() = default;

    bool shouldStartDrag(Vec2 totalMove) const override;
    void dragMoved(Vec2 delta) override;
    void dragEnded(Vec2 totalMove) override;
    void tapped(Vec2 worldPoint) override;

private:
    float contentHeight() const { return rowStarts.empty() ? 0 : rowStarts.back(); }
    void placeContainer();
    void layoutCells();
    void queueCell(TableCell* cell);

    TableViewDataSource* dataSource = nullptr;
    TableViewDelegate* delegate = nullptr;
    FillOrder fillOrder = FillOrder::TopDown;
    // rowStarts[i]: the distance of row i's leading edge from row 0's, in design units; one more entry
    // than rows, the last being the height of all rows.
    std::vector<float> rowStarts;
    float scrollOffset = 0;
    std::map<size_t, RefPtr<TableCell>> cellsInView;
    std::vector<RefPtr<TableCell>> queuedCells;
    bool layingOut = false;
};

}  // namespace engine
