/*
 * Tests the icon picker, a popup with a table of four icons to a row, from layout and scrolling to
 * picking and closing. The category's record travels through the UserManager singleton: open
 * stores it there, the picker is created from it, and a pick comes back both in the record's
 * selected index and through the host's iconLayerBack. Item numbers count from 1, whereas the rows
 * and the buttons' user values count from 0. Helpers find icons by row and column and turn them
 * into world points, so picks and closes go through real touches.
 */
#include "ui/IconLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Db/Salon.h"
#include "UserManager.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TableCell.h"
#include "engine/ui/TableView.h"
#include "scenes/ParentScene.h"
#include "tests/game/support/GameTest.h"
#include "ui/IconLayerDelegate.h"
#include "tests/support/AssertionWatch.h"

namespace {

using engine::Vec2;

// A screen that opens pickers and records what they report, with a button of its own under the popup.
class PickerHost : public ParentScene, public IconLayerDelegate {
public:
    static PickerHost* create() {
        return engine::createWith(new PickerHost(), &PickerHost::init);
    }
    // Receives the item number, not a position from 0: the last of sixteen items arrives as 16.
    void iconLayerBack(long index) override { picks.push_back(index); }

    std::vector<long> picks;
};

class IconLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        engine::Scene* scene = engine::Scene::create();
        host = PickerHost::create();
        scene->addChild(host);
        show(scene);
    }
    void TearDown() override {
        // GameTest does not reset the user manager, so the open category and the dog chosen here
        // would otherwise carry over into the next test.
        UserManager::getInstance()->setSalon(nullptr);
        UserManager::getInstance()->setModelid(1);
        GameTest::TearDown();
    }

    // The picker as the dress-up screen opens it: the category's record stored first. A test that looks at
    // the picker after it has closed keeps it in a RefPtr, since closing frees it.
    IconLayer* open(int dog, int category, int count) {
        // The dog and the record must be in place before create, which returns nullptr when no
        // category is open. Each call makes a new record, so a selection set on `salon` earlier
        // does not carry over.
        UserManager::getInstance()->setModelid(dog);
        salon = ParentScene::createSalon(category, 262, 646, 33, count);
        UserManager::getInstance()->setSalon(salon);
        IconLayer* picker = IconLayer::create();
        // EXPECT and an explicit return, because ASSERT cannot be used in a function that returns
        // a value. Callers check the pointer again to stop their own test.
        EXPECT_NE(picker, nullptr);
        if (!picker) return nullptr;
        picker->setDelegate(host);
        host->addChild(picker, 5000);
        step();
        return picker;
    }

    // The icon of `row` (from 0, top first) and `column` (1 to 4), or nullptr when that slot is empty or
    // the row is not in view.
    static engine::Button* icon(IconLayer* picker, size_t row, int column) {
        engine::TableCell* cell = picker->getTable()->cellAtIndex(row);
        if (!cell) return nullptr;
        for (engine::Node* slot : cell->getChildren()) {
            // Buttons sit one level down, inside the cell's slots, and are told apart by a tag
            // offset of 1 to 4. A slot without that tag gives a null child, which the cast passes
            // on as null.
            if (auto* button = dynamic_cast<engine::Button*>(slot->getChildByTag(IconLayer::kFirstIconTag + column))) {
                return button;
            }
        }
        return nullptr;
    }
    static Vec2 centreOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static bool shows(engine::Button* button, const std::string& picture) {
        // Compares the texture object with the cached one for that name, so a different picture of
        // the same size does not pass. A picture that is not in the cache counts as not shown.
        engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(picture);
        return texture && button->getNormalSprite()->getTexture() == texture;
    }
    static Vec2 closeButton(IconLayer* picker) {
        // The close button is looked up through the first menu directly on the popup. If there is
        // none, the point returned is far outside the 640 x 960 screen, so a tap there closes
        // nothing and the caller's checks fail.
        for (engine::Node* child : picker->getPopup()->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                return centreOf(menu->getChildByTag(IconLayer::kTagClose));
            }
        }
        return {-1000, -1000};
    }

    engine::RefPtr<PickerHost> host;
    engine::RefPtr<Salon> salon;
};

TEST_F(IconLayerTest, SixteenItemsFillFourRowsAllInView) {
    IconLayer* picker = open(2, 3, 16);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getTable()->getCellsInView().size(), 4u);
    // Sixteen items make 16 / 4 = 4 rows, and all of them must fit without scrolling.
    EXPECT_EQ(picker->getTable()->getMaxScrollOffset(), 0.0f) << "nothing to scroll to";
    const engine::Rect view = picker->getTable()->getWorldRect();
    for (size_t row = 0; row < 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
            engine::Button* button = icon(picker, row, column);
            ASSERT_NE(button, nullptr);
            // Row 3, column 4 gives 3 * 4 + 4 = item 16, shown by 16.png and carried by the button
            // as the value 15.
            const long item = static_cast<long>(row) * 4 + column;
            EXPECT_TRUE(shows(button, "dress/3/icon/" + std::to_string(item) + ".png"));
            EXPECT_EQ(button->getUserValue(), item - 1);
            // Wholly inside the table's view, so every icon can be seen and tapped at once.
            const Vec2 centre = centreOf(button);
            EXPECT_TRUE(view.containsPoint(centre + Vec2(0, 55)) && view.containsPoint(centre - Vec2(0, 55)));
        }
    }
    // The top row first, the columns 148 apart from the popup's left edge.
    const Vec2 popupCorner = picker->getPopup()->convertToWorldSpace({0, 0});
    // The first centre is 84 from the edge, a margin of 10 and half of a 148 column; the fourth is
    // three columns further, at 528.
    EXPECT_FLOAT_EQ(centreOf(icon(picker, 0, 1)).x - popupCorner.x, 10 + 74);
    EXPECT_FLOAT_EQ(centreOf(icon(picker, 0, 4)).x - popupCorner.x, 10 + 74 + 3 * 148);
    EXPECT_FLOAT_EQ(centreOf(icon(picker, 0, 1)).y - centreOf(icon(picker, 1, 1)).y, 130);
    // Half of the 130 row height is taken off the top at 534, which puts the first row's centre at
    // 469.
    EXPECT_FLOAT_EQ(centreOf(icon(picker, 0, 1)).y - popupCorner.y, 10 + 524 - 65);
}

TEST_F(IconLayerTest, ACountOfSeventeenAddsARowWithOneIconAtTheLeft) {
    IconLayer* picker = open(2, 1, 17);
    ASSERT_NE(picker, nullptr);
    // 17 items need four full rows and one more for the remaining icon, so the row count must
    // round up.
    EXPECT_EQ(picker->cellCount(picker->getTable()), 5u);
    // Row 4 has a cell only while it is in view, so the table is scrolled to its end before the
    // cell is fetched.
    picker->getTable()->setScrollOffset(picker->getTable()->getMaxScrollOffset());
    engine::TableCell* last = picker->getTable()->cellAtIndex(4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getChildren().size(), 1u) << "one slot, the rest left empty";
    ASSERT_NE(icon(picker, 4, 1), nullptr);
    EXPECT_TRUE(shows(icon(picker, 4, 1), "dress/1/icon/17.png"));
    EXPECT_EQ(icon(picker, 4, 2), nullptr);
}

TEST_F(IconLayerTest, DogOneSeesItsOwnPicturesInCategoryOneButReportsItemNumbers) {
    struct Case {
        int dog;
        int category;
        long firstPicture;
    };
    // For dog 1, category 1 starts at picture 17, so its sixteenth item shows 32.png and is still
    // reported as 16. The other two cases change one value each, to show that the shift needs both
    // the dog and the category.
    const Case cases[] = {{1, 1, 17}, {2, 1, 1}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dog " << c.dog << " category " << c.category);
        // The host is shared by the three cases, so its record is emptied to leave one pick in
        // each.
        host->picks.clear();
        engine::RefPtr<IconLayer> picker = open(c.dog, c.category, 16);
        ASSERT_NE(picker, nullptr);
        const std::string prefix = "dress/" + std::to_string(c.category) + "/icon/";
        EXPECT_TRUE(shows(icon(picker, 0, 1), prefix + std::to_string(c.firstPicture) + ".png"));
        EXPECT_TRUE(shows(icon(picker, 3, 4), prefix + std::to_string(c.firstPicture + 15) + ".png"));
        tap(centreOf(icon(picker, 3, 4)));
        EXPECT_EQ(host->picks, std::vector<long>{16});
        EXPECT_EQ(salon->getSelIndex(), 16);
        EXPECT_EQ(picker->getParent(), nullptr) << "a pick closes the popup";
    }
}

TEST_F(IconLayerTest, ATapPicksOnReleaseAndRecordsTheItem) {
    engine::RefPtr<IconLayer> picker = open(2, 2, 16);
    ASSERT_NE(picker, nullptr);
    // Row 1, column 2 is item 1 * 4 + 2 = 6.
    const Vec2 item6 = centreOf(icon(picker, 1, 2));
    touchDown(item6);
    // The finger wanders by a few units, which must still count as a tap and not as a drag.
    touchMove(item6 + Vec2(3, 2));
    EXPECT_TRUE(host->picks.empty()) << "nothing before the finger is lifted";
    touchUp(item6 + Vec2(3, 2));
    EXPECT_EQ(host->picks, std::vector<long>{6});
    EXPECT_EQ(salon->getSelIndex(), 6);
    EXPECT_EQ(picker->getParent(), nullptr);
}

TEST_F(IconLayerTest, WaysOfClosingWithoutAPick) {
    // A touch that slides off its icon before release, the close button, the dimmed area: the category
    // keeps its earlier pick and the delegate hears nothing.
    int pressesBelow = 0;
    engine::MenuItemImage* below = engine::MenuItemImage::create("common/btn_next.png", "common/btn_next.png",
                                                                 [&](engine::Ref*) { ++pressesBelow; });
    below->setPosition(40, 40);
    host->addChild(engine::Menu::createWithItems({below}));

    engine::RefPtr<IconLayer> picker = open(2, 4, 16);
    ASSERT_NE(picker, nullptr);
    // Set after open, which has just replaced the record. The 3 stands for an earlier pick that
    // closing must leave unchanged.
    salon->setSelIndex(3);
    // The slide of 200 is longer than the 148 between columns, so the release falls outside the
    // icon where the touch began. Neither this nor the two taps that follow close the picker; its
    // close button does.
    drag(centreOf(icon(picker, 0, 1)), centreOf(icon(picker, 0, 1)) + Vec2(200, 0), 4);
    EXPECT_EQ(picker->getParent(), host.get());
    // Lands exactly on the screen's own button, which would count a press if the popup let the
    // touch through.
    tap({40, 40});
    tap({620, 940});
    EXPECT_EQ(pressesBelow, 0) << "the popup takes every touch while it is shown";
    EXPECT_EQ(picker->getParent(), host.get());

    tap(closeButton(picker));
    EXPECT_EQ(picker->getParent(), nullptr);
    EXPECT_TRUE(host->picks.empty());
    EXPECT_EQ(salon->getSelIndex(), 3);
    tap({40, 40});
    EXPECT_EQ(pressesBelow, 1) << "once closed, the screen takes touches again";
}

TEST_F(IconLayerTest, ALongCategoryScrollsWithRecycledRowsAndADragPicksNothing) {
    // Eight rows (category 1 has 32 pictures): only those in view have cells, and a row that comes
    // into view in a recycled cell is refilled.
    IconLayer* picker = open(2, 1, 32);
    ASSERT_NE(picker, nullptr);
    engine::TableView* table = picker->getTable();
    // Stored as a point because the icon's cell moves away and may be reused as the table scrolls;
    // the second drag starts from the same place.
    const Vec2 start = centreOf(icon(picker, 3, 2));
    drag(start, start + Vec2(0, 400), 10);
    EXPECT_TRUE(host->picks.empty()) << "a drag that starts on an icon scrolls instead of picking";
    // The table follows the finger one to one. Rows are 130 high, so at 400 the first three, which
    // end at 390, are out of view and row 0 has no cell.
    EXPECT_FLOAT_EQ(table->getScrollOffset(), 400.0f);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    // Cells in use and cells waiting for reuse are counted together, so building one for each of
    // the eight rows would fail.
    EXPECT_LE(table->getCellsInView().size() + table->getQueuedCellCount(), 6u);

    // 2000 is more than the 8 * 130 = 1040 the rows take up, so the drag is sure to reach the last
    // row.
    drag(start, start + Vec2(0, 2000), 10);
    std::set<engine::TableCell*> cells;
    for (engine::TableCell* cell : table->getCellsInView()) {
        cells.insert(cell);
        size_t row = cell->getIndex();
        SCOPED_TRACE(::testing::Message() << "row " << row);
        // A recycled cell that kept its old slots would hold eight here.
        EXPECT_EQ(cell->getChildren().size(), 4u) << "emptied before refilling";
        ASSERT_NE(icon(picker, row, 1), nullptr);
        // The picture must belong to the cell's present row: row 7 starts with 7 * 4 + 1 = 29.
        EXPECT_TRUE(shows(icon(picker, row, 1), "dress/1/icon/" + std::to_string(row * 4 + 1) + ".png"));
    }
    EXPECT_TRUE(cells.count(table->cellAtIndex(7)));
    tap(centreOf(icon(picker, 7, 4)));
    EXPECT_EQ(host->picks, std::vector<long>{32});
}

TEST_F(IconLayerTest, WithoutAnOpenCategoryThereIsNoPicker) {
    UserManager::getInstance()->setSalon(nullptr);
    // Declared before the call that is meant to fail, so that it is in place when the assertion is
    // raised.
    testsupport::ExpectedAssertions expected;
    EXPECT_EQ(IconLayer::create(), nullptr);
    EXPECT_EQ(log.count("no category is open"), 1) << log.text();
    EXPECT_EQ(expected.count(), 1);
}

}  // namespace

// Stands after the unnamed namespace has closed; the fixture is still found, because that
// namespace's names are visible in the rest of the same source file.
TEST_F(IconLayerTest, AClosedPickerTakesItsPicturesWithItButNotOnesTheScreenShows) {
    // The screen shows the close button's picture too: that one must stay.
    host->addChild(engine::Sprite::create("dress/close.png"));
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (bool byPick : {true, false}) {
        SCOPED_TRACE(byPick ? "closed by a pick" : "closed by its button");
        // A plain pointer on purpose: a RefPtr would keep the closed picker alive, and its
        // pictures with it. It is not used after the tap that closes it.
        IconLayer* picker = open(2, 3, 16);
        ASSERT_NE(picker, nullptr);
        // Proves that the last picture was loaded, so its absence later means it was released. On
        // the second pass it also shows that the pictures load again after being dropped.
        ASSERT_NE(cache.getTextureForKey("dress/3/icon/16.png"), nullptr);
        tap(byPick ? centreOf(icon(picker, 0, 1)) : closeButton(picker));
        // Allows one more frame for the closed picker to be let go before the cache is examined.
        step();
        for (long item = 1; item <= 16; ++item) {
            EXPECT_EQ(cache.getTextureForKey("dress/3/icon/" + std::to_string(item) + ".png"), nullptr) << item;
        }
        EXPECT_EQ(cache.getTextureForKey("dress/popup_bg.png"), nullptr);
        EXPECT_NE(cache.getTextureForKey("dress/close.png"), nullptr);
    }
}
