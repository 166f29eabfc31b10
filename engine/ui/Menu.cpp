/*
 * Follows one touch at a time from press to release and activates the item it began on.
 * onTouchBegan records the item, its earlier selected state and the touch id; the other handlers
 * ignore any touch with a different id. Release, cancellation and disabling the menu all go
 * through releaseItem, which restores the item's picture and frees the menu for the next touch.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Create.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Stage.h"
#include "engine/ui/ScrollArea.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItemImage*>& items) {
    Menu* menu = createWith(new Menu(), &Menu::init);
    if (!menu) return nullptr;
    for (MenuItemImage* item : items) {
        // Null entries are skipped, so the menu may hold fewer items than the list.
        if (item) menu->addItem(item);
    }
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::setEnabled(bool on) {
    enabled = on;
    // Clearing the tracked id also makes the rest of that touch's events fall through unused.
    if (!on) releaseItem();
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    const auto& items = getChildren();
    // Walks backwards because later children are drawn on top and must be hit first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled || trackedTouchId >= 0) return false;
    if (!ScrollArea::isTouchableAt(this, touch->getLocation())) return false;
    MenuItemImage* item = itemAt(touch->getLocation());
    if (!item) return false;
    pressedItem = item;
    // Must be read before setSelected(true) below overwrites it.
    pressedItemWasSelected = item->isSelected();
    trackedTouchId = touch->getId();
    item->setSelected(true);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getId() != trackedTouchId || !pressedItem) return;
    bool onItem = itemAt(touch->getLocation()) == pressedItem.get();
    // An item that was already selected before the press stays selected even when the finger
    // slides off it.
    pressedItem->setSelected(onItem || pressedItemWasSelected);
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->getId() != trackedTouchId) return;
    // A local reference is needed because releaseItem clears pressedItem before the item is
    // activated.
    RefPtr<MenuItemImage> item = pressedItem;
    bool onItem = item && enabled && itemAt(touch->getLocation()) == item.get();
    // Comes before activate so the handler sees the item's own selected state, and a change it
    // makes to that state is not undone afterwards.
    releaseItem();
    if (onItem) {
        RefPtr<Menu> keepAlive(this);
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getId() == trackedTouchId) releaseItem();
}

void Menu::releaseItem() {
    if (pressedItem) pressedItem->setSelected(pressedItemWasSelected);
    pressedItem.reset();
    trackedTouchId = -1;
}

}  // namespace engine
