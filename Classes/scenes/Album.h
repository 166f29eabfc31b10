#pragma once

#include <string>
#include <vector>

#include "ParentScene.h"
#include "engine/base/Geometry.h"

namespace engine {
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

/// The child's photos: a grid of small pictures, newest first, six to a page; a tap shows one photo over
/// the whole screen; the arrows or a stroke go to the next photo (on the grid, the next page), and back
/// returns to the grid. Deleting a
/// photo waits for the grown-ups' check. Only the grid's page or the one photo shown is in memory.
class Album : public ParentScene {
public:
    static constexpr const char* kSceneName = "Album";
    static constexpr int kColumns = 3;
    static constexpr int kRows = 2;
    static constexpr int kPerPage = kColumns * kRows;
    // Tags of the screen's own buttons; the small pictures carry kTagFirstCell + their place on the page.
    enum AlbumTag { kTagPrevious = 200, kTagFollowing = 201, kTagDelete = 202, kTagFirstCell = 210 };
    /// A horizontal stroke at least this long (design units) turns the page or the photo.
    static constexpr float kSwipeLength = 80;

    static engine::Scene* createScene();
    /// The album opened on the photo at `path` (from the photo's notice); back from the photo leads to
    /// the grid, and back from there to the show when `fromShow` and a dressed dog waits, else home.
    static engine::Scene* createSceneShowing(const std::string& path, bool fromShow);
    static Album* create();

    bool init() override;
    /// Where the keyboard's ring starts: the newest photo on the grid, the next arrow on a photo.
    engine::Node* getMainAction() const override;
    void backAction() override;
    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;

    /// The photos, newest first, as this visit found them (less those deleted or found unreadable).
    const std::vector<std::string>& getPhotos() const { return photos; }
    /// The photo shown over the whole screen, or -1 on the grid.
    int getShownPhoto() const { return shown; }
    int getPage() const { return page; }
    /// The buttons a player can press now, in reading order (top row left to right, then down): back,
    /// the small pictures or delete, the arrows. Hidden ones are left out. The keyboard's ring finds the
    /// same buttons by itself.
    std::vector<engine::Node*> getButtons() const;

    /// Shows photo `index` over the whole screen (the grid when out of range).
    void showPhoto(int index);
    void showGrid(int newPage);
    /// The arrows' and a swipe's step: the next page or photo (+1) or the one before (-1).
    void step(int direction);
    /// Asks the grown-ups' check, then deletes the photo shown.
    void askToDelete();

private:
    Album() = default;
    void onButton(engine::Ref* sender);
    void clearPage();
    void placeArrows(bool previous, bool following);
    void deleteShown();
    int pageCount() const;

    std::vector<std::string> photos;
    int page = 0;
    int shown = -1;
    bool fromShow = false;
    engine::Node* pageNode = nullptr;          // children: the node tree keeps them
    engine::Menu* cellMenu = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::MenuItemImage* previousButton = nullptr;
    engine::MenuItemImage* followingButton = nullptr;
    engine::MenuItemImage* deleteButton = nullptr;
    engine::Vec2 strokeStart;
    bool stroking = false;
};
