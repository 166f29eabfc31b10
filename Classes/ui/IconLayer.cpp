/*
 * Builds the popup in init and fills its table row by row as the table asks for cells, each icon
 * being a button that carries its item number. The row count and the slot limit both come from the
 * item count taken in init, while the category is looked up again for each row filled. A released
 * touch on an icon runs from onSel through the Salon record and the delegate to close, which takes
 * the layer out of its parent. Picture names are gathered along the way so that the destructor can
 * drop them from the texture cache.
 */
#include "IconLayer.h"

#include <vector>

#include <string>

#include "Db/Salon.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TableCell.h"
#include "engine/ui/TableView.h"
#include "ui/IconLayerDelegate.h"

namespace {

// Design units; inside the popup, from the popup picture's lower-left corner.
const engine::Vec2 kPopupCentre(320, 480);
const engine::Vec2 kClosePosition(592, 534);
const engine::Vec2 kTablePosition(10, 10);
const engine::Size kTableSize(592, 524);
const engine::Size kRowSize(592, 130);
constexpr float kSlotWidth = 148;
// Centres fall at 74, 222, 370 and 518, so four slots of 148 fill the 592 of a row exactly.
constexpr float kSlotCentreX = 74;  // of the first slot; the others follow kSlotWidth apart
constexpr float kSlotCentreY = 65;
constexpr int kCloseZOrder = 1;

// Dog 1 wears its own pictures in category 1, numbered after the sixteen shared ones.
constexpr int kDogWithOwnPictures = 1;
constexpr int kCategoryWithOwnPictures = 1;
constexpr long kOwnPicturesOffset = 16;

}  // namespace

IconLayer* IconLayer::create() { return engine::createWith(new IconLayer(), &IconLayer::init); }

IconLayer::~IconLayer() {
    // The picker's pictures are shown nowhere else, and a sitting opens it for several categories: the
    // screen would otherwise hold every category's icons until it ends, into the building of the next.
    removeAllChildren();
    // The cache is asked only after the children are gone, because their sprites would still be
    // using these textures.
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const std::string& picture : pictures) cache.removeTextureIfUnused(picture);
}

long IconLayer::pictureNumber(int category, long item) {
    const bool ownSet =
        UserManager::getInstance()->getModelid() == kDogWithOwnPictures && category == kCategoryWithOwnPictures;
    // For dog 1 in category 1, item 3 becomes picture 19; for another dog or category it stays 3.
    return ownSet ? item + kOwnPicturesOffset : item;
}

std::string IconLayer::iconPicture(int category, long item) {
    return "dress/" + std::to_string(category) + "/icon/" + std::to_string(pictureNumber(category, item)) + ".png";
}

bool IconLayer::init() {
    if (!ParentLayer::init()) return false;
    Salon* salon = UserManager::getInstance()->getSalon();
    PAW_ASSERT(salon, "IconLayer: no category is open");
    // Should the assertion let execution go on, init still fails here instead of reading the count
    // through a null record.
    if (!salon) return false;
    itemCount = salon->getCount();

    // The slot background is listed here once, although cellAddSprite loads it, so that filling
    // rows need not add it for each slot.
    pictures = {"dress/popup_bg.png", "dress/close.png", "dress/cell_bg.png"};
    popup = engine::Sprite::create("dress/popup_bg.png");
    VisibleRect::setPosition(popup, kPopupCentre);
    addChild(popup);

    engine::MenuItemImage* closeItem = engine::MenuItemImage::create("dress/close.png", "dress/close.png",
                                                                     [this](engine::Ref* sender) { onMenu(sender); });
    closeButton = closeItem;
    closeItem->setTag(kTagClose);
    closeItem->setPosition(kClosePosition);
    engine::Menu* menu = engine::Menu::createWithItems({closeItem});
    menu->setPosition(0, 0);
    popup->addChild(menu, kCloseZOrder);

    // itemCount must be set by now, since cellCount answers the table from it.
    table = engine::TableView::create(this, kTableSize);
    table->setVerticalFillOrder(engine::TableView::FillOrder::TopDown);
    table->setPosition(kTablePosition);
    table->setDelegate(this);
    popup->addChild(table);
    return true;
}

void IconLayer::onEnter() {
    ParentLayer::onEnter();
    // Nothing below the popup reacts while it is shown.
    swallowTouchesBelow();
}

IconLayerDelegate* IconLayer::getDelegate() const { return delegate; }
void IconLayer::setDelegate(IconLayerDelegate* newDelegate) { delegate = newDelegate; }

void IconLayer::tableDidScroll(engine::TableView* /*table*/) {}
void IconLayer::tableDidZoom(engine::TableView* /*table*/) {}
// Picks come from the icon buttons through onSel, so a touch on the row as a whole has nothing to
// do.
void IconLayer::cellTouched(engine::TableView* /*table*/, engine::TableCell* /*cell*/) {}

engine::Size IconLayer::cellSizeAt(engine::TableView* /*table*/, size_t /*index*/) { return kRowSize; }

size_t IconLayer::cellCount(engine::TableView* /*table*/) {
    if (itemCount <= 0) return 0;
    // Rounds up so that a partly filled last row counts: 8 items give 11 / 4 = 2 rows, 9 give 12 /
    // 4 = 3.
    return static_cast<size_t>((itemCount + kIconsPerRow - 1) / kIconsPerRow);
}

engine::TableCell* IconLayer::cellAt(engine::TableView* from, size_t index) {
    engine::TableCell* cell = from->dequeueCell();
    if (cell) {
        // A reused cell still holds the slots of the row it showed before, and the new ones would
        // pile up on them.
        cell->removeAllChildren();
    } else {
        cell = engine::TableCell::create();
    }
    cellAddSprite(cell, index);
    return cell;
}

void IconLayer::cellAddSprite(engine::TableCell* cell, size_t row) {
    Salon* salon = UserManager::getInstance()->getSalon();
    const int category = salon ? salon->getIid() : 0;
    for (int column = 1; column <= kIconsPerRow; ++column) {
        // Row 2, column 3 gives 2 * 4 + 3 - 1 = 10, which is item 11 to iconPicture and onSel;
        // with only 10 items the slot is skipped.
        const long item = static_cast<long>(row) * kIconsPerRow + column - 1;  // 0-based
        if (item >= itemCount) continue;
        engine::Sprite* slot = engine::Sprite::create("dress/cell_bg.png");
        slot->setPosition(kSlotCentreX + kSlotWidth * static_cast<float>(column - 1), kSlotCentreY);
        cell->addChild(slot);

        const std::string picture = iconPicture(category, item + 1);
        pictures.push_back(picture);
        engine::Button* icon = engine::Button::create(picture, picture);
        if (!icon) continue;
        const engine::Size slotSize = slot->getContentSize();
        icon->setPosition(slotSize.width / 2, slotSize.height / 2);
        icon->addTouchEventListener(this, &IconLayer::onSel);
        // The tag names just the column and repeats in every row, so the item itself travels in
        // the user value, 0-based.
        icon->setTag(kFirstIconTag + column);
        icon->setUserValue(item);
        slot->addChild(icon);
    }
}

void IconLayer::onSel(engine::Ref* sender, engine::Button::TouchEventType type) {
    if (type != engine::Button::TouchEventType::Ended) return;
    const long item = static_cast<engine::Button*>(sender)->getUserValue() + 1;
    // The record is updated before the delegate hears of the pick, so a delegate that reads it
    // finds the new choice.
    if (Salon* salon = UserManager::getInstance()->getSalon()) salon->setSelIndex(item);
    // Kept until the frame's end: the delegate and the close below may drop the last other reference.
    retain();
    autorelease();
    if (delegate) delegate->iconLayerBack(item);
    close();
}

void IconLayer::onMenu(engine::Ref* sender) {
    if (static_cast<engine::Node*>(sender)->getTag() != kTagClose) return;
    playTapSound();
    // The sender sits inside this layer, so the layer has to outlive its own removal until the
    // handler has returned.
    retain();
    autorelease();
    close();
}

// The first item of the category, not the close button above the grid.
engine::Node* IconLayer::getMainAction() const {
    std::vector<const engine::Node*> waiting{this};
    while (!waiting.empty()) {
        const engine::Node* node = waiting.back();
        waiting.pop_back();
        for (engine::Node* child : node->getChildren()) {
            // User value 0 is the first item as cellAddSprite stores it; an empty category has no
            // such icon and the search ends in nullptr.
            if (auto* icon = dynamic_cast<engine::Button*>(child); icon && icon->getUserValue() == 0) return icon;
            waiting.push_back(child);
        }
    }
    return nullptr;
}

bool IconLayer::answerBackKey() {
    if (closeButton) onMenu(closeButton);
    return true;
}

void IconLayer::close() {
    // Without a parent this does nothing, which covers a delegate that has already removed the
    // popup in iconLayerBack.
    if (getParent()) removeFromParent();
}
