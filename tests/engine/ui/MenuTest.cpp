/*
 * Sends touches to a menu inside a dialog-like panel and checks when its item fires, which picture
 * it shows and which touches pass on to the scene below. SetUp builds the tree of scene, panel,
 * menu and item; onPress records the sender's tag in presses. Tests about swallowing call
 * addListenerBelow first, which puts a competing listener under the panel and counts the touches
 * that reach it in touchesBelow.
 */
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/support/CapturedLog.h"

using namespace engine;

namespace {

// A dialog-like set-up: a panel at (100, 200) holding a menu at its origin with one 100 x 50 item centred
// at (50, 50) of the panel, so the item covers world x 100..200, y 225..275.
class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = Node::create();
        panel->setPosition(100, 200);
        // The order 1 keeps the panel above the node that addListenerBelow adds with order 0.
        scene->addChild(panel, 1);
        item = MenuItemImage::create("item.png", "item_on.png", this, &MenuTest::onPress);
        item->setTag(10);
        item->setPosition(50, 50);
        menu = Menu::createWithItems({item});
        panel->addChild(menu);
    }

public:
    // Public so that TEST_F bodies, which belong to derived classes, can form &MenuTest::onPress.
    void onPress(Ref* sender) { presses.push_back(static_cast<Node*>(sender)->getTag()); }

protected:

    // A listener under the menu that claims every touch, as the screen below a dialog would.
    void addListenerBelow() {
        auto* below = Node::create();
        scene->addChild(below, 0);
        auto* listener = TouchListener::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touchesBelow;
            // Returning true claims the touch. The count rises once per touch, as moves and
            // releases are not counted.
            return true;
        };
        // The listener's priority follows the place of its node in the scene graph, so the menu in
        // the panel above is asked first.
        Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, below);
    }

    const Vec2 onItem{150, 250};
    const Vec2 offItem{300, 250};
    Node* panel = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    std::vector<int> presses;
    int touchesBelow = 0;
};

TEST_F(MenuTest, ItemFiresOnlyWhenTheTouchThatBeganOnItEndsOnIt) {
    struct Gesture {
        const char* name;
        std::vector<Vec2> path;  // down at the first point, moves through the middle ones, up at the last
        size_t expectedPresses;
    };
    const Vec2 a = onItem, b = offItem;
    // The third path leaves the item and returns before the release: leaving takes the press back
    // only for as long as the finger is away. The last one never fires because the touch did not
    // begin on the item.
    const std::vector<Gesture> gestures = {
        {"tap on the item", {a, a}, 1},
        {"slide off and release outside", {a, b, b}, 0},
        {"slide off and back on", {a, b, a, a}, 1},
        {"begin outside, release on it", {b, a, a}, 0},
    };
    for (const Gesture& g : gestures) {
        presses.clear();
        down(g.path.front());
        for (size_t i = 1; i + 1 < g.path.size(); ++i) move(g.path[i]);
        up(g.path.back());
        // Builds the expected list as that many copies of tag 10: {10} for one press, an empty
        // list for none. It checks the count and the sender together.
        EXPECT_EQ(presses, std::vector<int>(g.expectedPresses, 10)) << g.name << " (the sender is the item, tag 10)";
        EXPECT_FALSE(item->isSelected()) << g.name << ": the normal picture comes back after the touch";
    }
}

TEST_F(MenuTest, PressedPictureShowsOnlyWhileTheFingerIsOnTheItem) {
    down(onItem);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedSprite()->isVisible());
    EXPECT_FALSE(item->getNormalSprite()->isVisible());
    move(offItem);
    EXPECT_FALSE(item->isSelected());
    move(onItem);
    EXPECT_TRUE(item->isSelected());
    up(onItem);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalSprite()->isVisible());
}

TEST_F(MenuTest, StateSelectedFromCodeSurvivesAPressThatLeavesItAlone) {
    // The sound switch shows its "off" picture this way; a press whose handler does not change the state
    // must not drop it.
    item->setSelected(true);
    down(onItem);
    move(offItem);
    EXPECT_TRUE(item->isSelected()) << "sliding off keeps the state set from code";
    move(onItem);
    up(onItem);
    EXPECT_EQ(presses.size(), 1u);
    EXPECT_TRUE(item->isSelected());
}

TEST_F(MenuTest, SwallowsTouchesOnItsItemsOnly) {
    addListenerBelow();
    down(onItem);
    up(onItem);
    EXPECT_EQ(touchesBelow, 0) << "a touch on an item stays with the menu";
    EXPECT_EQ(presses.size(), 1u);

    down(offItem);
    up(offItem);
    EXPECT_EQ(touchesBelow, 1) << "a touch beside the items goes on to what lies below";
}

TEST_F(MenuTest, DisabledOrHiddenMenuIgnoresTouches) {
    addListenerBelow();
    menu->setEnabled(false);
    down(onItem);
    up(onItem);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(touchesBelow, 1) << "a disabled menu does not swallow";

    menu->setEnabled(true);
    // The menu is enabled again by now, so the hidden parent is the only reason left for ignoring
    // the tap.
    panel->setVisible(false);
    down(onItem);
    up(onItem);
    EXPECT_TRUE(presses.empty()) << "a menu under a hidden node is not touchable";

    panel->setVisible(true);
    down(onItem);
    up(onItem);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(MenuTest, DisablingDuringAPressDropsIt) {
    down(onItem);
    // The change comes between down and up, so the menu already holds the touch. It has to give up
    // the press and restore the picture, and the later release must not fire.
    menu->setEnabled(false);
    up(onItem);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, HandlerMayRemoveTheMenuFromTheScene) {
    // This replaces onPress. The handler runs while the touch is still being dispatched and
    // detaches the panel that holds the very menu and item at work, so both must last until the
    // dispatch returns.
    item->setHandler([this](Ref*) { panel->removeFromParent(); });
    down(onItem);
    up(onItem);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    runFrames(1);  // the pool drains: nothing may touch the freed menu afterwards
    // After that frame panel, menu and item must not be used through the fixture's pointers. The
    // second tap shows whether the dispatcher still holds a listener of the removed menu.
    down(onItem);
    up(onItem);
}

}  // namespace

TEST_F(MenuTest, ItemWhosePictureIsMissingIsNotHitAndTheTouchGoesBelow) {
    testsupport::CapturedLog log;
    addListenerBelow();
    // The cast gives `this` the class that the member pointer names, as the test body's own class
    // is derived from it.
    MenuItemImage* broken = MenuItemImage::create("missing.png", "", static_cast<MenuTest*>(this), &MenuTest::onPress);
    ASSERT_NE(broken, nullptr);
    broken->setTag(11);
    broken->setPosition(200, 50);  // world (300, 250): offItem, exactly
    menu->addChild(broken);

    // The working item ends at x 200, so at x 300 only the broken one could keep this touch from
    // the listener below.
    down(offItem);
    up(offItem);
    EXPECT_TRUE(presses.empty()) << "an item without a size answered a tap at its position";
    EXPECT_EQ(touchesBelow, 1);
}
