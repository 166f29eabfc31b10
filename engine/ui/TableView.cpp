/*
 * Shows a scrolling list while holding cells only for the rows that overlap the view. A reload
 * turns the data source's row heights into running sums, and row rectangles, scroll limit and
 * container position are derived from those sums. Scrolling moves the container, then a layout
 * pass queues the cells of rows that left and asks the data source for those that entered. Each
 * change of offset or size must therefore place the container before laying out cells, because the
 * layout reads the visible range from the container's position.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    return createWith(new TableView(), &TableView::initWithViewSize, dataSource, viewSize);
}

bool TableView::initWithViewSize(TableViewDataSource* source, Size viewSize) {
    if (!ScrollArea::init()) return false;
    setAnchorPoint({0, 0});
    dataSource = source;
    // Calls the base version directly, since the override would lay out cells before reloadData
    // gives rowStarts its first entry, and layoutCells takes size() - 1 as the row count.
    ScrollArea::setContentSize(viewSize);
    reloadData();
    return true;
}

void TableView::setContentSize(Size size) {
    ScrollArea::setContentSize(size);
    // A taller view lowers the maximum: with 300 units of rows, growing from 100 to 150 cuts it
    // from 200 to 150.
    scrollOffset = std::clamp(scrollOffset, 0.0f, getMaxScrollOffset());
    placeContainer();
    layoutCells();
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == fillOrder) return;
    fillOrder = order;
    // Layout positions a cell only when its row enters the view, so cells already shown would keep
    // their old places without a reload.
    reloadData();
}

void TableView::reloadData() {
    for (auto& [index, cell] : cellsInView) queueCell(cell);
    cellsInView.clear();
    rowStarts.assign(1, 0.0f);
    size_t count = dataSource ? dataSource->cellCount(this) : 0;
    // Heights 50 and 80 give {0, 50, 130}; with no rows the single 0 remains.
    for (size_t i = 0; i < count; ++i) rowStarts.push_back(rowStarts.back() + dataSource->cellSizeAt(this, i).height);
    scrollOffset = 0;
    placeContainer();
    layoutCells();
}

TableCell* TableView::dequeueCell() {
    if (queuedCells.empty()) return nullptr;
    TableCell* cell = queuedCells.back().get();
    // The queue's reference goes; the pool's keeps the cell alive until the data source hands it back.
    cell->retain();
    cell->autorelease();
    queuedCells.pop_back();
    return cell;
}

TableCell* TableView::cellAtIndex(size_t index) const {
    auto found = cellsInView.find(index);
    return found == cellsInView.end() ? nullptr : found->second.get();
}

std::vector<TableCell*> TableView::getCellsInView() const {
    std::vector<TableCell*> cells;
    for (const auto& [index, cell] : cellsInView) cells.push_back(cell.get());
    return cells;
}

// Zero when the rows are shorter than the view, which also keeps the bounds passed to std::clamp
// in order.
float TableView::getMaxScrollOffset() const { return std::max(0.0f, contentHeight() - getContentSize().height); }

void TableView::setScrollOffset(float offset) {
    float clamped = std::clamp(offset, 0.0f, getMaxScrollOffset());
    // Dragging on past either end stops here, so the delegate hears only of real movement.
    if (clamped == scrollOffset) return;
    scrollOffset = clamped;
    placeContainer();
    layoutCells();
    if (delegate) delegate->tableDidScroll(this);
}

Rect TableView::getCellRect(size_t index) const {
    if (index + 1 >= rowStarts.size()) return {};
    float height = rowStarts[index + 1] - rowStarts[index];
    float width = getContentSize().width;
    // The container's origin is the bottom of all rows.
    float y = fillOrder == FillOrder::TopDown ? contentHeight() - rowStarts[index + 1] : rowStarts[index];
    return Rect(0, y, width, height);
}

// With 300 units of rows in a view of 100, top-down y runs from -200 at offset 0 to 0 at offset
// 200.
void TableView::placeContainer() {
    // Top-down: the top of row 0 at the top of the view, moving up as the offset grows. Bottom-up: the
    // bottom of row 0 at the bottom of the view, moving down.
    float y = fillOrder == FillOrder::TopDown ? getContentSize().height - contentHeight() + scrollOffset : -scrollOffset;
    getContainer()->setPosition(0, y);
}

void TableView::layoutCells() {
    // A data source that scrolls or reloads from inside cellAt must not nest a second pass.
    if (layingOut) return;
    layingOut = true;
    // The view's edges in container space: a container at y -200 under a view of 100 shows 200 to
    // 300.
    float viewBottom = -getContainer()->getPositionY();
    float viewTop = viewBottom + getContentSize().height;
    size_t count = rowStarts.size() - 1;
    auto inView = [&](size_t index) {
        Rect rect = getCellRect(index);
        // Strict comparisons leave out a row that merely touches an edge.
        return rect.getMaxY() > viewBottom && rect.getMinY() < viewTop;
    };

    // Rows that left are queued first, so the data source can reuse their cells for the rows
    // entering in this same pass.
    for (auto it = cellsInView.begin(); it != cellsInView.end();) {
        if (it->first < count && inView(it->first)) {
            ++it;
            continue;
        }
        queueCell(it->second);
        it = cellsInView.erase(it);
    }
    // The data source is tested on every round because cellAt may clear it through setDataSource.
    for (size_t index = 0; index < count && dataSource; ++index) {
        if (!inView(index) || cellsInView.count(index)) continue;
        TableCell* cell = dataSource->cellAt(this, index);
        PAW_ASSERT(cell, "TableView: the data source gave no cell");
        if (!cell) continue;
        cell->setIndex(index);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(getCellRect(index).origin);
        // A cell from the reuse queue has no parent, as queueCell detached it; one attached
        // elsewhere is moved here.
        if (cell->getParent() != getContainer()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            getContainer()->addChild(cell);
        }
        cellsInView[index] = cell;
    }
    layingOut = false;
}

void TableView::queueCell(TableCell* cell) {
    // Holds the cell while its parent lets go of it, until the queue has its own reference.
    RefPtr<TableCell> keep(cell);
    if (cell->getParent()) cell->removeFromParent();
    cell->setIndex(TableCell::kNoIndex);
    queuedCells.push_back(keep);
}

bool TableView::shouldStartDrag(Vec2 totalMove) const { return std::fabs(totalMove.y) >= kDragStartDistance; }

void TableView::dragMoved(Vec2 delta) {
    // The container's y rises with the offset top-down and falls bottom-up, so the sign flips to
    // make the rows follow the finger.
    setScrollOffset(scrollOffset + (fillOrder == FillOrder::TopDown ? delta.y : -delta.y));
}

// There is no fling: the rows stay where the last dragMoved left them.
void TableView::dragEnded(Vec2) {}

void TableView::tapped(Vec2 worldPoint) {
    if (!delegate) return;
    Vec2 local = getContainer()->convertToNodeSpace(worldPoint);
    for (const auto& [index, cell] : cellsInView) {
        if (getCellRect(index).containsPoint(local)) {
            // The delegate may release the table or reload it, so both objects are held during the
            // call, and the loop ends right after because cellsInView may have changed.
            RefPtr<TableView> keepAlive(this);
            RefPtr<TableCell> keepCell(cell);
            delegate->cellTouched(this, keepCell);
            return;
        }
    }
}

}  // namespace engine
