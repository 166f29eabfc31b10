#pragma once

#include <vector>

#include "DogIdleLife.h"
#include "ParentScene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Button.h"
#include "engine/ui/PagedView.h"
#include "ui/IconLayerDelegate.h"

namespace engine {
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine
class Category1;
class Clothes;
class DotLayer;
class Salon;

/// The dress-up screen: the chosen dog, idle in its room, over a two-page shelf of five category
/// buttons. A category opens the item picker; the picked item goes onto the dog at its category's
/// anchor and layer, replacing the one worn before. Next hands the dressed dog on to the show screen,
/// back (confirmed, as it throws the grooming and the outfit away) returns to a fresh spa, reset
/// (confirmed) starts a fresh, undressed screen.
class Dress : public ParentScene, public IconLayerDelegate {
public:
    static constexpr const char* kSceneName = "Dress";
    static constexpr int kFirstCategoryTag = 300;  // the button of category c carries 300 + c
    static constexpr int kCategoryCount = 5;
    static constexpr int kPickerZOrder = 5000;
    static constexpr int kSparkleZOrder = 100;

    /// A new scene whose only child is a new Dress; nullptr when the screen cannot be built.
    static engine::Scene* createScene();
    static Dress* create();
    /// The same with `dressedDog` (a dog this screen dressed, handed on to the show and back) in place of
    /// a new dog, still wearing its outfit: back from the show loses nothing. The dog leaves the screen
    /// it stood on.
    static engine::Scene* createSceneWearing(engine::Sprite* dressedDog);

    ~Dress() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;
    engine::Node* getMainAction() const override;
    void backAction() override;
    void nextAction() override;
    void resetAction() override;
    void saveAction() override;
    void dialogOk(int type) override;
    virtual Category1* getCategory() const;
    virtual void setCategory(Category1* category);
    virtual Clothes* getCom() const;
    virtual void setCom(Clothes* com);
    virtual engine::MenuItemImage* getSelMenuItem() const;
    virtual void setSelMenuItem(engine::MenuItemImage* item);
    /// Puts the item just picked in the open category on the dog; see Dress.cpp.
    void iconLayerBack(long index) override;

    /// Builds the shelf's two pages: categories 1 to 3, then 4 and 5, spread across the visible width.
    void initPageView();
    void pageViewEvent(engine::Ref* sender, engine::PagedView::EventType type);
    /// The category buttons: a touch released on one opens the picker of its category.
    void onToolTouch(engine::Ref* sender, engine::Button::TouchEventType type);
    /// The dog's blink and tail wag (the timers' elapsed seconds are ignored).
    void modelCloseEye(float elapsedSeconds);
    void modelOpenEye();
    void playTail(float elapsedSeconds);

    engine::Sprite* getModelSprite() const { return model; }
    engine::Sprite* getCloseEyesSprite() const { return closeEyes; }
    engine::Sprite* getTailSprite() const { return tail; }
    engine::PagedView* getShelf() const { return shelf; }
    DotLayer* getDots() const { return dots; }
    /// The record of category 1 to 5, or nullptr.
    Salon* getSalonOfCategory(int category) const;

    /// "dress/<category>/<picture>.png": the picture of an item on the dog.
    static std::string itemPicture(int category, long item);

private:
    Dress() = default;
    void showTheOtherPage();
    bool initWearing(engine::Sprite* dressedDog);
    /// Where a pick's sparkle shines on the dog (in the dog's space): on what the item's picture shows.
    static engine::Vec2 sparkleSpot(engine::Sprite* item);

    std::vector<engine::RefPtr<Salon>> salons;  // index: category - 1
    engine::PagedView* shelf = nullptr;         // the node tree keeps the shelf, dots and sprites
    DotLayer* dots = nullptr;
    bool touchedSinceEnter = false;
    engine::Sprite* model = nullptr;
    engine::Sprite* closeEyes = nullptr;  // children of the dog, made by the idle life
    engine::Sprite* tail = nullptr;
    DogIdleLife idleLife;
    engine::RefPtr<Category1> category;
    engine::RefPtr<Clothes> com;
    engine::RefPtr<engine::MenuItemImage> selMenuItem;
};
