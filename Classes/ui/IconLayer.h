#pragma once

#include <string>
#include <vector>

#include "ParentLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace engine {
class Ref;
class TableCell;
class TableView;
}  // namespace engine
class IconLayerDelegate;

/// The item picker: a popup over a dimmed screen showing the icons of the open dress-up category (the
/// play state's Salon record) four to a row. Tapping an icon records the pick in the record, tells the
/// delegate and closes the popup; the close button closes it with no pick. While shown it takes every
/// touch, so nothing beneath reacts.
class IconLayer : public ParentLayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTagClose = 100;
    static constexpr int kFirstIconTag = 100;  // the icon of column j (1 to 4) carries 100 + j
    static constexpr int kIconsPerRow = 4;

    /// A popup for the play state's current category; nullptr when it cannot be built.
    static IconLayer* create();
    ~IconLayer() override;

    bool init() override;
    void onEnter() override;

    virtual IconLayerDelegate* getDelegate() const;
    /// Not retained: the delegate is the screen the popup sits on. Set it before adding the popup.
    virtual void setDelegate(IconLayerDelegate* delegate);

    void tableDidScroll(engine::TableView* table) override;
    void tableDidZoom(engine::TableView* table) override;
    void cellTouched(engine::TableView* table, engine::TableCell* cell) override;
    engine::Size cellSizeAt(engine::TableView* table, size_t index) override;
    engine::TableCell* cellAt(engine::TableView* table, size_t index) override;
    size_t cellCount(engine::TableView* table) override;

    /// Fills `cell` with the slots of row `row`; slots past the item count stay empty.
    void cellAddSprite(engine::TableCell* cell, size_t row);
    /// The touch handler of every icon: a touch released on the icon picks its item.
    void onSel(engine::Ref* sender, engine::Button::TouchEventType type);
    /// The close button's handler.
    void onMenu(engine::Ref* sender);
    /// The back key closes the picker as its close button does.
    bool answerBackKey() override;
    engine::Node* getMainAction() const override;

    /// The picture number of item `item` (1-based) of `category` for the play state's dog: dog 1 has a
    /// picture set of its own in category 1, numbered 17 to 32. The item on the dog follows the same rule.
    static long pictureNumber(int category, long item);
    /// "dress/<category>/icon/<picture>.png".
    static std::string iconPicture(int category, long item);

    engine::Sprite* getPopup() const { return popup; }
    engine::TableView* getTable() const { return table; }
    int getItemCount() const { return itemCount; }

private:
    void close();

    engine::Sprite* popup = nullptr;  // children of this layer: the node tree keeps them
    engine::Node* closeButton = nullptr;
    engine::TableView* table = nullptr;
    int itemCount = 0;
    IconLayerDelegate* delegate = nullptr;
    std::vector<std::string> pictures;  // every picture the popup loaded, dropped with it
};
