#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItemImage.h"

namespace engine {

class Touch;

/// Holds MenuItemImage children, placed in the menu's own space (a menu at the origin with anchor (0, 0)
/// puts its items at their scene positions). It claims and swallows a touch that begins on one of its
/// items; the item shows its selected picture while the finger is on it and is pressed when the touch
/// ends on the item it began on. Position (0, 0), anchor (0, 0). Main-thread only.
class Menu : public Node {
public:
    /// An empty, enabled menu; autoreleased.
    static Menu* create();
    /// A menu holding `items` in this order (later items are drawn, and hit, on top). Autoreleased.
    static Menu* createWithItems(const std::vector<MenuItemImage*>& items);

    bool init() override;

    /// Adds an item (the same as addChild).
    void addItem(MenuItemImage* item) { addChild(item); }
    /// A disabled menu ignores touches (a press in progress is dropped without firing).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

    /// The topmost visible item whose box contains `worldPoint`, or nullptr.
    MenuItemImage* itemAt(Vec2 worldPoint) const;

private:
    Menu() = default;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void releaseItem();

    RefPtr<TouchListener> listener;
    bool enabled = true;
    // The item the tracked touch began on, and its selected state before the press (restored after it).
    RefPtr<MenuItemImage> pressedItem;
    bool pressedItemWasSelected = false;
    int trackedTouchId = -1;
};

}  // namespace engine
