/*
 * Builds the album screen from a list of photo paths read once at init, and switches it between a
 * page of small pictures and one photo filling the screen. Both views are rebuilt from scratch
 * under a single page node, while the arrows, the delete button and the bar stay and are only
 * shown or hidden. The index of the photo shown, or -1 for the grid, decides what a step, a back
 * press and the keyboard's start button mean. Buttons and strokes end in the same two show
 * methods, which also drop paths whose picture cannot be loaded, so indexes hold only until the
 * next rebuild.
 */
#include "Album.h"

#include <algorithm>
#include <cmath>

#include "ControlManager.h"
#include "PhotoAlbum.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/base/Trace.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/ParentLayer.h"

namespace {

constexpr int kPageZOrder = 0;  // under the bars: the back button stays over the photo
constexpr int kMenuZOrder = 10;
constexpr const char* kFrame = "album/frame.png";
constexpr const char* kEmpty = "album/empty.png";
// The grid's cells, centred in the design area between the bars: a print and its white border each.
constexpr float kCellXs[Album::kColumns] = {116, 320, 524};
constexpr float kCellYs[Album::kRows] = {650, 330};
constexpr engine::Vec2 kPreviousAt{90, 80};
constexpr engine::Vec2 kFollowingAt{550, 80};
constexpr engine::Vec2 kDeleteAt{580, 900};

}  // namespace

engine::Scene* Album::createScene() { return createSceneOf<Album>(); }

engine::Scene* Album::createSceneShowing(const std::string& path, bool fromShow) {
    Album* album = create();
    if (!album) return nullptr;
    album->fromShow = fromShow;
    // Searched after init has drawn the first page, which may already have dropped unreadable
    // photos, so the index fits the list as it now stands. A path that is not found leaves the
    // grid in view.
    const auto found = std::find(album->photos.begin(), album->photos.end(), path);
    if (found != album->photos.end()) album->showPhoto(static_cast<int>(found - album->photos.begin()));
    return createSceneWith(album);
}

Album* Album::create() { return engine::createWith(new Album(), &Album::init); }

bool Album::init() {
    if (!ParentScene::init()) return false;
    initLoadBg("bg/select_bg.jpg");
    photos = PhotoAlbum::photos();

    auto press = [this](engine::Ref* sender) { onButton(sender); };
    previousButton = engine::MenuItemImage::create("album/previous.png", "album/previous.png", press);
    previousButton->setTag(kTagPrevious);
    VisibleRect::setPosition(previousButton, kPreviousAt, false, true);
    followingButton = engine::MenuItemImage::create("album/next.png", "album/next.png", press);
    followingButton->setTag(kTagFollowing);
    VisibleRect::setPosition(followingButton, kFollowingAt, false, true);
    deleteButton = engine::MenuItemImage::create("album/delete.png", "album/delete.png", press);
    deleteButton->setTag(kTagDelete);
    VisibleRect::setPosition(deleteButton, kDeleteAt, true, false, false, true);
    buttonMenu = engine::Menu::createWithItems({previousButton, followingButton, deleteButton});
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, kMenuZOrder);
    addLeftBar(LeftBar::kBack);

    // A finger's stroke across the photo turns to the next one, as a phone's own album does; across the
    // grid, to the next page.
    engine::TouchListener* strokes = engine::TouchListener::create();
    // The start point is kept for measuring the stroke at its end. A touch that begins while
    // another layer is on top is refused here, so it cannot turn the page beneath.
    strokes->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        stroking = !topLayerOver();
        strokeStart = touch->getLocation();
        return stroking;
    };
    strokes->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (!stroking) return;
        stroking = false;
        const engine::Vec2 end = touch->getLocation();
        const float across = end.x - strokeStart.x;
        // Long enough and more sideways than upright: from (400, 500) to (300, 530) goes 100 left
        // and 30 up, so it steps to the next one. The same 100 with 120 up does nothing.
        if (std::fabs(across) >= kSwipeLength && std::fabs(across) > std::fabs(end.y - strokeStart.y)) {
            step(across < 0 ? 1 : -1);
        }
    };
    strokes->onTouchCancelled = [this](engine::Touch*, engine::Event*) { stroking = false; };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(strokes, this);

    // Comes after the buttons are made, because drawing the grid shows and hides them.
    showGrid(0);
    engine::Sound::getInstance().playBackgroundMusic("play_bgm.mp3", true);
    return true;
}

// Rounds up, so 7 photos give (7 + 5) / 6 = 2 pages. An empty album still counts one page, which
// keeps the upper bound of the clamp in showGrid from falling below 0.
int Album::pageCount() const { return std::max(1, (static_cast<int>(photos.size()) + kPerPage - 1) / kPerPage); }

void Album::clearPage() {
    if (pageNode) pageNode->removeFromParent();
    pageNode = engine::Node::create();
    addChild(pageNode, kPageZOrder);
    // The old menu went with the old page; without this, getMainAction and getButtons would follow
    // a stale pointer while a single photo is shown.
    cellMenu = nullptr;
}

void Album::placeArrows(bool previous, bool following) {
    previousButton->setVisible(previous);
    followingButton->setVisible(following);
}

void Album::showGrid(int newPage) {
    clearPage();
    shown = -1;
    deleteButton->setVisible(false);
    page = std::clamp(newPage, 0, pageCount() - 1);
    std::vector<engine::MenuItemImage*> cells;
    auto press = [this](engine::Ref* sender) { onButton(sender); };
    // The slot advances only when a cell is made: erasing an unreadable photo moves the next one
    // to the same index, which is then tried for the same slot.
    for (int slot = 0; slot < kPerPage;) {
        const int index = page * kPerPage + slot;
        if (index >= static_cast<int>(photos.size())) break;
        engine::Texture2D* small = PhotoAlbum::smallPicture(photos[static_cast<size_t>(index)]);
        if (!small) {
            // Logged; the next photo takes its place.
            photos.erase(photos.begin() + index);
            continue;
        }
        engine::MenuItemImage* cell = engine::MenuItemImage::create(kFrame, kFrame, press);
        cell->setTag(kTagFirstCell + slot);
        // Slots fill row by row from the top: slot 4 is column 1, row 1, at (320, 330).
        VisibleRect::setPosition(cell, {kCellXs[slot % kColumns], kCellYs[slot / kColumns]});
        engine::Sprite* picture = engine::Sprite::createWithTexture(small);
        const engine::Size frame = cell->getContentSize();
        picture->setPosition(frame.width / 2, frame.height / 2);
        cell->addChild(picture, 1);
        cells.push_back(cell);
        ++slot;
    }
    // Ends at page 0 at the latest, which is drawn even without cells. With 14 photos, if the two
    // on page 2 cannot be read, page 1 is shown instead.
    if (cells.empty() && page > 0) {
        showGrid(page - 1);  // the last page's photos were all unreadable
        return;
    }
    if (photos.empty()) {
        // Nothing taken yet: the camera says where photos come from.
        engine::Sprite* empty = engine::Sprite::create(kEmpty);
        VisibleRect::setPosition(empty, {320, 480});
        pageNode->addChild(empty);
    }
    cellMenu = engine::Menu::createWithItems(cells);
    cellMenu->setPosition(0, 0);
    pageNode->addChild(cellMenu);
    // Placed after the loop, since photos dropped there may have lowered the page count.
    placeArrows(page > 0, page < pageCount() - 1);
    engine::Trace::getInstance().write("album", {{"page", page}, {"photos", static_cast<int>(photos.size())}});
}

void Album::showPhoto(int index) {
    if (index < 0 || index >= static_cast<int>(photos.size())) {
        showGrid(page);
        return;
    }
    // Loaded before the page is cleared, so an unreadable photo does not tear down the view in
    // place.
    engine::Texture2D* texture = PhotoAlbum::picture(photos[static_cast<size_t>(index)]);
    if (!texture) {
        photos.erase(photos.begin() + index);
        // The photo that followed now has this index; if the last was dropped, the new last one is
        // tried. An emptied list gives -1, which leads to the grid.
        showPhoto(std::min(index, static_cast<int>(photos.size()) - 1));
        return;
    }
    clearPage();
    shown = index;
    // Keeps the grid page in step with the photo, so back opens the page that holds it: photo 13
    // is on page 2.
    page = index / kPerPage;
    // The whole photo, as large as the screen holds it: it was taken at the screen's shape.
    engine::Sprite* picture = engine::Sprite::createWithTexture(texture);
    const engine::Size screen = VisibleRect::getRealDesignSize();
    const engine::Size size = picture->getContentSize();
    // The smaller ratio keeps the whole photo visible: 1280 x 1600 on a 640 x 960 screen gives 0.5
    // and 0.6, so it is drawn at 640 x 800.
    picture->setScale(std::min(screen.width / size.width, screen.height / size.height));
    picture->setPosition(screen.width / 2, screen.height / 2);
    pageNode->addChild(picture);
    deleteButton->setVisible(true);
    placeArrows(index > 0, index < static_cast<int>(photos.size()) - 1);
    engine::Trace::getInstance().write("album", {{"photo", photos[static_cast<size_t>(index)]}});
}

// Checks the ends itself, because a stroke can ask for a step even where the arrow is hidden.
void Album::step(int direction) {
    if (shown >= 0) {
        const int next = shown + direction;
        if (next >= 0 && next < static_cast<int>(photos.size())) showPhoto(next);
    } else {
        const int next = page + direction;
        if (next >= 0 && next < pageCount()) showGrid(next);
    }
}

void Album::onButton(engine::Ref* sender) {
    if (topLayerOver()) return;
    // Read before acting, since the sender may be a cell of the page that showPhoto is about to
    // remove.
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    ParentLayer::playTapSound();
    switch (tag) {
    case kTagPrevious:
        step(-1);
        break;
    case kTagFollowing:
        step(1);
        break;
    case kTagDelete:
        askToDelete();
        break;
    default:
        // Turns a cell's tag back into a photo index: tag 213 on page 1 is 6 + 213 - 210 = 9.
        showPhoto(page * kPerPage + tag - kTagFirstCell);
        break;
    }
}

void Album::askToDelete() {
    if (shown < 0) return;
    // The gate is this screen's child: it cannot outlive the screen it calls back.
    openParentalGate([this] { deleteShown(); });
}

void Album::deleteShown() {
    if (shown < 0) return;
    // A copy, because the path is still needed for the file's removal and the trace, apart from
    // the list entry erased below.
    const std::string path = photos[static_cast<size_t>(shown)];
    if (!PhotoAlbum::remove(path)) return;  // logged; the photo stays in view
    engine::Trace::getInstance().write("deleted", {{"path", path}});
    photos.erase(photos.begin() + shown);
    // Returns to the page where the photo was, or the last one left: deleting photo 12 of 13 gives
    // 11 / 6 = page 1. With none left, -1 / 6 truncates to 0.
    showGrid(std::min(shown, static_cast<int>(photos.size()) - 1) / kPerPage);
}

void Album::backAction() {
    if (shown >= 0) {
        showGrid(page);
        return;
    }
    if (fromShow && UserManager::getInstance()->getModel()) {
        ControlManager::getInstance()->goShow();
    } else {
        ControlManager::getInstance()->goHome();
    }
}

void Album::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode == engine::KeyCode::Back) backAction();
}

// On a photo, the last one has no next arrow, so the previous arrow takes over; a lone photo has
// neither and yields null.
engine::Node* Album::getMainAction() const {
    if (shown >= 0) {
        if (followingButton->isVisible()) return followingButton;
        return previousButton->isVisible() ? previousButton : nullptr;
    }
    if (cellMenu && !cellMenu->getChildren().empty()) return cellMenu->getChildren().front();
    return nullptr;  // the first in reading order: back
}

std::vector<engine::Node*> Album::getButtons() const {
    std::vector<engine::Node*> buttons;
    if (engine::Node* strip = getChildByTag(kTagLeftStrip)) {
        for (engine::Node* child : strip->getChildren()) {
            if (child->isVisible()) buttons.push_back(child);
        }
    }
    // Delete and the cells never appear together: showing a photo clears the cell menu, and
    // showing the grid hides delete.
    if (deleteButton->isVisible()) buttons.push_back(deleteButton);
    if (cellMenu) {
        for (engine::Node* cell : cellMenu->getChildren()) buttons.push_back(cell);
    }
    for (engine::Node* arrow : {static_cast<engine::Node*>(previousButton), static_cast<engine::Node*>(followingButton)}) {
        if (arrow->isVisible()) buttons.push_back(arrow);
    }
    return buttons;
}
