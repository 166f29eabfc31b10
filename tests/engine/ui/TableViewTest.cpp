/*
 * Checks that a table builds cells just for the rows in view, reuses those that scroll out, and
 * reports taps by row. The fixture is both data source and delegate: the table asks it for sizes,
 * count and cells, and tells it about scrolling and touches. The counters created and reused show
 * how cellAt met each request, and they run from SetUp on, so a test interested in later changes
 * sets them to zero first.
 */
#include <set>
#include <vector>

#include "engine/ui/TableCell.h"
#include "engine/ui/TableView.h"
#include "tests/engine/ui/UiTest.h"

using namespace engine;

namespace {

// Ten rows of 100 in a 300 x 250 view at (50, 100): the view covers world y 100..350.
class TableViewTest : public uitest::UiTest, public TableViewDataSource, public TableViewDelegate {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create(this, {300, 250});
        table->setVerticalFillOrder(TableView::FillOrder::TopDown);
        table->setDelegate(this);
        table->setPosition(50, 100);
        scene->addChild(table);
    }

    Size cellSizeAt(TableView*, size_t) override { return {300, 100}; }
    size_t cellCount(TableView*) override { return 10; }
    TableCell* cellAt(TableView* from, size_t index) override {
        // Asks for a retired cell before making one, which is what keeps the number of cells
        // bounded. A reused cell may still carry the content and tag of its former row, so the
        // children are removed and the tag is set again.
        TableCell* cell = from->dequeueCell();
        if (cell) {
            ++reused;
            cell->removeAllChildren();
        } else {
            cell = TableCell::create();
            ++created;
        }
        cell->setTag(static_cast<int>(index));
        return cell;
    }
    void tableDidScroll(TableView*) override { ++scrolls; }
    void cellTouched(TableView*, TableCell* cell) override { touched.push_back(cell->getIndex()); }

    std::set<size_t> rowsInView() const {
        std::set<size_t> rows;
        for (TableCell* cell : table->getCellsInView()) rows.insert(cell->getIndex());
        return rows;
    }
    // The world y of the top edge of the cell showing `row`.
    float topOf(size_t row) const { return table->cellAtIndex(row)->convertToWorldSpace({0, 100}).y; }

    TableView* table = nullptr;
    int created = 0;
    int reused = 0;
    int scrolls = 0;
    std::vector<size_t> touched;
};

TEST_F(TableViewTest, BuildsOnlyTheRowsInViewTopDown) {
    EXPECT_EQ(rowsInView(), (std::set<size_t>{0, 1, 2})) << "row 2 shows its top half";
    EXPECT_EQ(created, 3);
    EXPECT_FLOAT_EQ(topOf(0), 350.0f) << "row 0 at the top of the view";
    EXPECT_FLOAT_EQ(topOf(1), 250.0f);
}

TEST_F(TableViewTest, DragScrollsAndReusesCellsThatLeaveTheView) {
    created = reused = 0;
    // Row 3 comes into view once the offset passes 50, while row 0 still shows, so a fourth cell
    // is created. Row 0 leaves at 100, and its cell can serve row 4, which appears past 150. Row
    // 1's top ends at 350 - 100 + 180 = 430.
    swipe({200, 150}, {200, 330}, 6);  // drag up 180: rows 1 to 3 and the top of 4 in view
    EXPECT_FLOAT_EQ(table->getScrollOffset(), 180.0f);
    EXPECT_EQ(rowsInView(), (std::set<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(created, 1) << "one cell more than at the start is needed, no more";
    EXPECT_GE(reused, 1) << "row 0's cell came back for a lower row";
    EXPECT_FLOAT_EQ(topOf(1), 430.0f);
    EXPECT_GT(scrolls, 0);
    EXPECT_TRUE(touched.empty()) << "a drag does not touch a cell";

    swipe({200, 150}, {200, 2000}, 10);  // far past the end: stops with the last row at the bottom
    EXPECT_FLOAT_EQ(table->getScrollOffset(), table->getMaxScrollOffset());
    // Ten rows of 100 less the view's 250 leave 750. The content from 750 to 1000 is the lower
    // half of row 7 and rows 8 and 9.
    EXPECT_FLOAT_EQ(table->getMaxScrollOffset(), 750.0f);
    EXPECT_EQ(rowsInView(), (std::set<size_t>{7, 8, 9}));
    EXPECT_LE(created, 2) << "cells are recycled however far the table scrolls";
}

TEST_F(TableViewTest, TapReportsTheCellUnderTheFinger) {
    down({200, 300});
    up({200, 300});  // row 0 covers y 250..350
    down({200, 200});
    up({200, 200});  // row 1
    down({200, 400});
    up({200, 400});  // outside the view
    EXPECT_EQ(touched, (std::vector<size_t>{0, 1}));
}

TEST_F(TableViewTest, BottomUpPutsRowZeroAtTheBottom) {
    table->setVerticalFillOrder(TableView::FillOrder::BottomUp);
    EXPECT_EQ(rowsInView(), (std::set<size_t>{0, 1, 2}));
    // The bottom edge of row 0 meets the bottom of the view, which stands at y 100.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 0}).y, 100.0f);
}

}  // namespace
