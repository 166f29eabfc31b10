#include "scenes/Dress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "Db/Salon.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "scenes/Spa.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/particles/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TableCell.h"
#include "engine/ui/TableView.h"
#include "tests/game/support/GameTest.h"
#include "ui/DialogLayer.h"
#include "ui/DotLayer.h"
#include "ui/IconLayer.h"

namespace {

using engine::Vec2;

// What a category is expected to hold: where its items sit in the dog's space, and the level that
// serves both as the tag of the worn item and as its z-order.
struct Category {
    int number;
    Vec2 anchor;
    int level;
};
// Kept in order of number without gaps, because a test finds a category's row as number - 1:
// category 3 is kCategories[2], level 34.
const Category kCategories[] = {
    {1, {224, 278}, 32}, {2, {262, 646}, 33}, {3, {256, 353}, 34}, {4, {255, 580}, 35}, {5, {440, 150}, 99},
};

// Fixture for one running dress-up screen. An ASSERT inside its void helpers ends the helper and
// not the test, so after a failed reachDress or pick the test goes on with whatever state was
// left.
class DressTest : public gametest::GameTest {
protected:
    // UserManager is a singleton and outlives the test, so the dog, the salon and the dog's number
    // are put back here. This comes before the base class takes the game down, while the engine
    // the handed-over dog belongs to is still there.
    void TearDown() override {
        UserManager::getInstance()->setModel(nullptr);
        UserManager::getInstance()->setSalon(nullptr);
        UserManager::getInstance()->setModelid(1);
        GameTest::TearDown();
    }

    // Launched as a child's phone is (once), then a fresh dress-up screen for `dog` through the navigator.
    void reachDress(int dog, int width = 640, int height = 960) {
        // A second launch in the same test is avoided: later calls reuse the running game and
        // change the frame only when the asked size differs from the current one.
        if (!launched) {
            ASSERT_TRUE(launch(width, height));
            launched = true;
        } else if (width != frame->getPixelsWide() || height != frame->getPixelsHigh()) {
            adaptTo(width, height);
        }
        // The number has to be set before goDress, since the screen builds its dog from it on the
        // way in.
        UserManager::getInstance()->setModelid(dog);
        ControlManager::getInstance()->goDress();
        step();
        settleTouches();  // the last case's touches came just before
        dress = screen<Dress>();
        ASSERT_NE(dress, nullptr);
        ASSERT_EQ(runningSceneName(), "Dress");
    }

    // A node's position is given in its parent's space, so it is the parent that converts it. The
    // result is the middle of nodes that are placed by their middle, as the buttons and icons
    // tapped here are.
    static Vec2 worldCentre(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    // Looks on both pages, because a button is a child of its own page. Null means that neither
    // page has the category, and callers that tap the result rely on it being there.
    engine::Node* categoryButton(int number) const {
        for (int page = 0; page < 2; ++page) {
            engine::Node* button = dress->getShelf()->getPage(page)->getChildByTag(Dress::kFirstCategoryTag + number);
            if (button) return button;
        }
        return nullptr;
    }
    // A swipe across the shelf, as a child turns its page.
    void swipeShelf(bool towardsPageTwo) {
        // The finger travels 480 units in 8 moves at the shelf's middle height. Page two lies to
        // the right, so turning to it means dragging from right to left; the half second
        // afterwards lets the page come to rest.
        const float y = dress->getShelf()->getWorldRect().getMidY();
        const Vec2 right(560, y), left(80, y);
        drag(towardsPageTwo ? right : left, towardsPageTwo ? left : right, 8);
        stepSeconds(0.5);
    }
    // Swipes to the category's page if it is not in view, then taps its button.
    IconLayer* openCategory(int number) {
        // Categories 1 to 3 are on page 0, 4 and 5 on page 1. With two pages one swipe is enough,
        // and its direction follows from the page wanted.
        const int page = number <= 3 ? 0 : 1;
        if (dress->getShelf()->getCurrentPageIndex() != page) swipeShelf(page == 1);
        tap(worldCentre(categoryButton(number)));
        return picker();
    }
    // The open picker is found among the screen's direct children by its type; null means that
    // none is up, which tests use to show that a pick or a close took it away.
    IconLayer* picker() const {
        for (engine::Node* child : dress->getChildren()) {
            if (auto* found = dynamic_cast<IconLayer*>(child)) return found;
        }
        return nullptr;
    }
    // Opens the category and taps the icon of `item` (1 to 16).
    void pick(int category, int item) {
        IconLayer* open = openCategory(category);
        ASSERT_NE(open, nullptr) << "category " << category;
        // Icons stand four to a row and are tagged from 1 within their row. Item 7 is in row (7 -
        // 1) / 4 = 1 with tag offset (7 - 1) % 4 + 1 = 3; item 16 is in row 3 with offset 4.
        engine::TableCell* row = open->getTable()->cellAtIndex(static_cast<size_t>((item - 1) / 4));
        ASSERT_NE(row, nullptr);
        for (engine::Node* slot : row->getChildren()) {
            if (engine::Node* icon = slot->getChildByTag(IconLayer::kFirstIconTag + (item - 1) % 4 + 1)) {
                // Returns straight after the tap, as a successful pick closes the picker and the
                // row being walked goes with it.
                tap(worldCentre(icon));
                return;
            }
        }
        ADD_FAILURE() << "no icon for item " << item;
    }
    // Null when nothing is worn at that level, so the same call serves to check that an item is on
    // and that it is off.
    engine::Sprite* worn(int level) const {
        return dynamic_cast<engine::Sprite*>(dress->getModelSprite()->getChildByTag(level));
    }
    // Compares textures by identity and not by content. A picture the cache does not hold gives
    // false, so a missing picture cannot pass as a match.
    static bool shows(engine::Sprite* sprite, const std::string& picture) {
        engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(picture);
        return sprite && texture && sprite->getTexture() == texture;
    }
    // Returns a copied list, so a caller may remove the sparkles while walking it without
    // disturbing the dog's own list of children.
    std::vector<engine::ParticleSystem*> sparkles() const {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : dress->getModelSprite()->getChildren()) {
            if (auto* sparkle = dynamic_cast<engine::ParticleSystem*>(child)) found.push_back(sparkle);
        }
        return found;
    }
    Vec2 barButton(int container, int tag) const {
        engine::Node* menu = dress->getChildByTag(container);
        return worldCentre(menu->getChildByTag(tag));
    }
    DialogLayer* dialog() const {
        for (engine::Node* child : dress->getChildren()) {
            if (auto* found = dynamic_cast<DialogLayer*>(child)) return found;
        }
        return nullptr;
    }

    // Writes the frame as a PNG under $PAWVELLA_SHOT_DIR when it is set, to look at by eye.
    void keepShot(const std::string& name) const {
        const char* dir = std::getenv("PAWVELLA_SHOT_DIR");
        if (!dir || !frame) return;
        // The 1 x 1 size is a placeholder: readPixels fills the image from the frame, and the
        // pixel checks below take the height from it afterwards.
        engine::RefPtr<engine::Image> image = engine::Image::create(1, 1);
        if (frame->readPixels(image)) image->saveToFile(std::string(dir) + "/" + name);
    }

    // One worn item together with the picture it should show, so that its pixels can be read from
    // the file and compared with the frame.
    struct Item {
        engine::Sprite* sprite;
        std::string picture;
        int level;
    };
    struct LayerCheck {
        std::map<int, int> shown;     // by level: samples where the item is the top picture and drawn
        std::map<int, int> wrong;     // samples where it is the top picture but the frame differs
        std::map<int, int> covering;  // samples where it is drawn over another item's opaque pixel
    };
    // Samples every 5th opaque pixel of each item's picture (on a frame of design size, where one picture
    // pixel is one frame pixel and items sit on whole units, so colours compare exactly).
    LayerCheck checkLayers(const std::vector<Item>& items) const {
        LayerCheck check;
        engine::RefPtr<engine::Image> shown = engine::Image::create(1, 1);
        // If the frame cannot be read the maps stay empty, and the test's at() then throws instead
        // of passing on zeros.
        if (!frame->readPixels(shown)) return check;
        std::map<std::string, engine::RefPtr<engine::Image>> pictures;
        for (const Item& item : items) pictures[item.picture] = engine::Image::createWithFile(item.picture);
        // The colour of `item`'s picture at a point of the dog; transparent where it does not reach.
        auto colourAt = [&](const Item& item, Vec2 point) {
            // The picture is owned by the map above, which lives as long as this lambda, so a
            // plain pointer is enough.
            engine::Image* image = pictures[item.picture];
            const engine::Rect box = item.sprite->getBoundingBox();
            // Pictures count rows from the top, the dog's space counts units from the bottom. With
            // a box from y 100 to 150 and a point at 147.5, the cast gives 47 and the row is 50 -
            // 1 - 47 = 2.
            const int x = static_cast<int>(point.x - box.getMinX());
            const int yFromTop = image->getHeight() - 1 - static_cast<int>(point.y - box.getMinY());
            // The lower bounds are tested on the point itself, because the cast rounds towards
            // zero: a point half a unit left of the box would otherwise become column 0 and count
            // as inside.
            if (point.x < box.getMinX() || point.y < box.getMinY() || x >= image->getWidth() || yFromTop < 0) {
                return engine::Color4B{0, 0, 0, 0};
            }
            return image->getPixel(x, yFromTop);
        };
        for (const Item& item : items) {
            // Zeroes are entered for each item first, so a level without a single matching sample
            // can still be read with at() and fails on its count.
            check.shown[item.level] = check.wrong[item.level] = check.covering[item.level] = 0;
            engine::Image* image = pictures[item.picture];
            const engine::Rect box = item.sprite->getBoundingBox();
            for (int y = 2; y < image->getHeight(); y += 5) {
                for (int x = 2; x < image->getWidth(); x += 5) {
                    // The half unit aims at the middle of the picture's pixel, which keeps the
                    // later casts to whole numbers away from the edge between two pixels.
                    const Vec2 point(box.getMinX() + static_cast<float>(x) + 0.5f,
                                     box.getMaxY() - static_cast<float>(y) - 0.5f);
                    const engine::Color4B colour = colourAt(item, point);
                    // A see-through pixel is blended with what lies beneath, so the frame would
                    // not show the picture's own colour there.
                    if (colour.a != 255) continue;
                    // The top picture here: nothing of a higher item, not even a soft edge, lies over it.
                    bool top = true, covers = false;
                    for (const Item& another : items) {
                        if (&another == &item) continue;
                        const uint8_t alpha = colourAt(another, point).a;
                        // The two tests differ on purpose: a trace of a higher item already
                        // changes the colour, so any alpha above 0 rules the sample out, while a
                        // lower item counts as covered only where it would have been solid.
                        if (another.level > item.level && alpha > 0) top = false;
                        if (another.level < item.level && alpha == 255) covers = true;
                    }
                    if (!top) continue;
                    const Vec2 world = dress->getModelSprite()->convertToWorldSpace(point);
                    // The world point is used as a pixel directly, which holds while one design
                    // unit is one frame pixel; the row is turned over because the image starts at
                    // the top.
                    const engine::Color4B drawn = shown->getPixel(static_cast<int>(world.x),
                                                                  shown->getHeight() - 1 - static_cast<int>(world.y));
                    // A difference of up to 2 in each channel passes, which leaves room for
                    // rounding in the drawing.
                    const bool same = std::abs(drawn.r - colour.r) <= 2 && std::abs(drawn.g - colour.g) <= 2 &&
                                      std::abs(drawn.b - colour.b) <= 2;
                    // A sample goes to exactly one of the two counts, so shown plus wrong is the
                    // number of places where the item should be the top picture.
                    ++(same ? check.shown : check.wrong)[item.level];
                    if (same && covers) ++check.covering[item.level];
                }
            }
        }
        return check;
    }

    // Calls `visit` with the point on the dog (in its own space) of every other fully opaque pixel of the
    // item's picture that the frame shows unchanged there (on a frame of design size, as checkLayers).
    template <class Visit>
    void forEachShownPixel(const Item& item, Visit visit) const {
        engine::RefPtr<engine::Image> shown = engine::Image::create(1, 1);
        engine::RefPtr<engine::Image> image = engine::Image::createWithFile(item.picture);
        // With no frame or no picture nothing is visited, so a caller has to check that it got a
        // fair number of points, or its other counts of zero prove nothing.
        if (!frame->readPixels(shown) || !image) return;
        const engine::Rect box = item.sprite->getBoundingBox();
        // Steps of 2 both ways look at one pixel in four. Pixels hidden by something else, or
        // blended with it, fail the colour comparison below and are passed over silently.
        for (int y = 0; y < image->getHeight(); y += 2) {
            for (int x = 0; x < image->getWidth(); x += 2) {
                const engine::Color4B colour = image->getPixel(x, y);
                if (colour.a != 255) continue;
                const Vec2 point(box.getMinX() + static_cast<float>(x) + 0.5f, box.getMaxY() - static_cast<float>(y) - 0.5f);
                const Vec2 world = dress->getModelSprite()->convertToWorldSpace(point);
                const engine::Color4B drawn =
                    shown->getPixel(static_cast<int>(world.x), shown->getHeight() - 1 - static_cast<int>(world.y));
                if (std::abs(drawn.r - colour.r) <= 2 && std::abs(drawn.g - colour.g) <= 2 &&
                    std::abs(drawn.b - colour.b) <= 2)
                    visit(point);
            }
        }
    }

    // Not owned: the running scene holds the screen. After a change of screen this still points to
    // the old one until it is assigned again.
    Dress* dress = nullptr;
    // Also set by a test that launches for itself, so that a later reachDress would not launch
    // again.
    bool launched = false;
};

TEST_F(DressTest, EachDogStandsInTheRoomWithItsOwnEyesAndTail) {
    struct Dog {
        int id;
        Vec2 eyes;
        Vec2 tail;
    };
    // The ids run 1, 2 in this order, which the music check at the end of the loop depends on.
    const Dog dogs[] = {{1, {255, 587.5f}, {249, 86}}, {2, {259.5f, 581}, {79.5f, 189}}};
    for (const Dog& dog : dogs) {
        SCOPED_TRACE(::testing::Message() << "dog " << dog.id);
        reachDress(dog.id);
        const std::string n = std::to_string(dog.id);
        engine::Sprite* model = dress->getModelSprite();
        EXPECT_TRUE(shows(model, "common/model_" + n + ".png"));
        EXPECT_EQ(model->getPosition(), Vec2(271, 551));
        auto* eyes = dynamic_cast<engine::Sprite*>(model->getChildByTag(DogIdleLife::kTagCloseEyes));
        ASSERT_NE(eyes, nullptr);
        EXPECT_TRUE(shows(eyes, "common/close_eyes_" + n + ".png"));
        EXPECT_EQ(eyes->getPosition(), dog.eyes);
        EXPECT_FALSE(eyes->isVisible());
        auto* tail = dynamic_cast<engine::Sprite*>(model->getChildByTag(DogIdleLife::kTagTail));
        ASSERT_NE(tail, nullptr);
        EXPECT_TRUE(shows(tail, "common/tail_" + n + "_1.png"));
        EXPECT_EQ(tail->getPosition(), dog.tail);
        EXPECT_EQ(tail->getLocalZOrder(), -1) << "behind the body";
        // The trace is not cleared between the dogs and each arrival starts the music once, so the
        // count is 1 after dog 1 and 2 after dog 2.
        EXPECT_EQ(traced("music", "\"file\":\"spa_bgm.mp3\",\"loop\":true").size(), static_cast<size_t>(dog.id));
    }
}

TEST_F(DressTest, TheFiveCategoriesKeepTheirAnchorsLevelsAndCounts) {
    reachDress(1);
    for (const Category& c : kCategories) {
        Salon* salon = dress->getSalonOfCategory(c.number);
        ASSERT_NE(salon, nullptr);
        EXPECT_EQ(salon->getIid(), c.number);
        EXPECT_EQ(Vec2(salon->getX(), salon->getY()), c.anchor) << "category " << c.number;
        EXPECT_EQ(salon->getLevel(), c.level);
        EXPECT_EQ(salon->getCount(), 16);
    }
}

TEST_F(DressTest, TheShelfSpreadsEachPageAcrossTheVisibleWidth) {
    struct Frame {
        int width, height;
        float visibleWidth;
    };
    // 768 x 1024 shows 720 units across; 720 x 1280 shows the design's 640.
    for (const Frame& frameSize : {Frame{640, 960, 640}, Frame{768, 1024, 720}}) {
        SCOPED_TRACE(::testing::Message() << frameSize.width << "x" << frameSize.height);
        reachDress(2, frameSize.width, frameSize.height);
        engine::PagedView* shelf = dress->getShelf();
        EXPECT_NEAR(shelf->getContentSize().width, frameSize.visibleWidth, 0.001f);
        EXPECT_EQ(shelf->getPosition(), Vec2(0, 25 + VisibleRect::getOffset().y))
            << "dropped to its place on entering, at the left edge";
        const int third = static_cast<int>(frameSize.visibleWidth) / 3;
        const int half = static_cast<int>(frameSize.visibleWidth) / 2;
        const std::pair<int, float> expected[] = {
            {1, third / 2}, {2, third + third / 2}, {3, 2 * third + third / 2}, {4, half / 2}, {5, half + half / 2},
        };
        for (const auto& [number, x] : expected) {
            engine::Node* button = categoryButton(number);
            ASSERT_NE(button, nullptr) << "category " << number;
            EXPECT_EQ(button->getPosition(), Vec2(x, 70)) << "category " << number;
            EXPECT_EQ(button->getParent()->getTag(), number <= 3 ? 1 : 2);
        }
    }
}

TEST_F(DressTest, SwipingTheShelfTurnsThePageAndTheDotsFollow) {
    reachDress(1);
    DotLayer* dots = dress->getDots();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->getCurPage(), 1);
    swipeShelf(true);
    // The shelf counts its pages from 0 and the dots count from 1, so the same page reads 1 here
    // and 2 on the next line.
    EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 1);
    EXPECT_EQ(dots->getCurPage(), 2);
    EXPECT_TRUE(engine::ScrollArea::isTouchableAt(categoryButton(4), worldCentre(categoryButton(4))));
    swipeShelf(false);
    EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 0);
    EXPECT_EQ(dots->getCurPage(), 1);
    EXPECT_EQ(picker(), nullptr) << "a swipe that starts on a button opens nothing";
}

TEST_F(DressTest, AnItemGoesOnTheDogAtItsAnchorAndAnotherOfItsCategoryReplacesIt) {
    reachDress(1);
    pick(2, 5);
    EXPECT_EQ(picker(), nullptr) << "the pick closed the popup";
    engine::Sprite* hat = worn(33);
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(shows(hat, "dress/2/5.png"));
    EXPECT_EQ(hat->getPosition(), Vec2(262, 646));
    EXPECT_EQ(hat->getLocalZOrder(), 33);
    EXPECT_EQ(dress->getSalonOfCategory(2)->getSelIndex(), 5);

    pick(2, 9);
    int hats = 0;
    // Counts by tag, since looking up a child by tag would find one hat and not reveal a second
    // one left beneath it.
    for (engine::Node* child : dress->getModelSprite()->getChildren()) hats += child->getTag() == 33 ? 1 : 0;
    EXPECT_EQ(hats, 1) << "the new hat replaces the old one";
    EXPECT_TRUE(shows(worn(33), "dress/2/9.png"));
    EXPECT_EQ(dress->getSalonOfCategory(2)->getSelIndex(), 9);

    // A pick is marked by a sparkle on the item and a selection sound, then the flash.
    ASSERT_FALSE(sparkles().empty());
    // Both sides are in the dog's space: the sparkle is a child of the dog, and a bounding box is
    // given in the parent's space. The last sparkle is taken because the one from the first pick
    // may still be alive.
    EXPECT_TRUE(worn(33)->getBoundingBox().containsPoint(sparkles().back()->getPosition()))
        << sparkles().back()->getPosition() << " is not on the hat at " << worn(33)->getBoundingBox();
    EXPECT_EQ(sparkles().back()->getLocalZOrder(), Dress::kSparkleZOrder);
    const std::vector<std::string> effects = traced("effect");
    ASSERT_GE(effects.size(), 2u);
    EXPECT_NE(effects[effects.size() - 2].find("select_filtericon"), std::string::npos);
    EXPECT_NE(effects.back().find("\"file\":\"starts_flash.mp3\""), std::string::npos);
    stepSeconds(1.3);  // the sparkle lives 1.2 s at most
    EXPECT_TRUE(sparkles().empty()) << "a sparkle takes itself away when it has finished";
}

TEST_F(DressTest, AFullyDressedDogOfEitherBreedShowsEveryItemInItsLayer) {
    // Every item is drawn at its place on the dog, above the dog and its tail, and above the items of
    // lower categories: wherever an item's picture is opaque and nothing higher lies over it, the frame
    // shows that picture. (With these items only the collar overlaps another, the clothes; the order of
    // the rest is their z-order.)
    const bool lookingByEye = std::getenv("PAWVELLA_SHOT_DIR") != nullptr;
    for (int dog : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "dog " << dog);
        reachDress(dog);
        std::vector<Item> items;
        for (const Category& c : kCategories) {
            // Gives categories 1 to 5 the items 3 to 7, a different number in each, so a mix-up
            // between category and item would show.
            const int item = c.number + 2;
            pick(c.number, item);
            items.push_back({worn(c.level), Dress::itemPicture(c.number, item), c.level});
            ASSERT_NE(items.back().sprite, nullptr) << "category " << c.number;
            EXPECT_EQ(items.back().sprite->getLocalZOrder(), c.level);
            if (lookingByEye) {
                stepSeconds(1.3);
                keepShot("dress_dog" + std::to_string(dog) + "_category" + std::to_string(c.number) + ".png");
            }
        }
        // A sparkle still alive would colour the frame over the items, and those samples would be
        // counted as wrong.
        stepSeconds(1.3);  // the last sparkle gone
        keepShot("dress_dog" + std::to_string(dog) + "_dressed.png");
        const LayerCheck check = checkLayers(items);
        for (const Item& item : items) {
            SCOPED_TRACE(item.picture);
            EXPECT_GT(check.shown.at(item.level), 50) << "samples where the item is the top picture";
            EXPECT_EQ(check.wrong.at(item.level), 0) << "samples where the frame shows something else";
        }
        // Level 34 is the collar's. Without this check the order of the layers could go untested,
        // as the counts above would also hold if no two items overlapped.
        EXPECT_GT(check.covering.at(34), 0) << "the collar lies over the clothes somewhere";
    }
}

TEST_F(DressTest, EveryNeckItemSitsWhereTheHeadMeetsTheBodyOnEitherDog) {
    // Where each dog's head meets its body, in the dog's own space (origin at its lower-left corner): the
    // lowest point of its chin. A neck item belongs on the band from a little above that line (a collar
    // tucks under the chin at its ends) to a tag's length below it; the chest lies below the band.
    struct Neck {
        int dog;
        float chin;
    };
    const Neck necks[] = {{1, 712 - 246}, {2, 712 - 270}};
    // With these limits the band runs from 386 to 498 for dog 1, whose chin is at 466, and from
    // 362 to 474 for dog 2, whose chin is at 442.
    constexpr float kAboveChin = 32, kBelowChin = 80;
    for (const Neck& neck : necks) {
        SCOPED_TRACE(::testing::Message() << "dog " << neck.dog);
        reachDress(neck.dog);
        engine::RefPtr<engine::Image> dog =
            engine::Image::createWithFile("common/model_" + std::to_string(neck.dog) + ".png");
        ASSERT_TRUE(dog);
        // On the dog: an opaque pixel of its picture within a few pixels, the soft edge of its outline.
        auto onTheDog = [&](Vec2 point) {
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int x = static_cast<int>(point.x) + dx, yFromTop = dog->getHeight() - 1 - static_cast<int>(point.y) - dy;
                    if (x >= 0 && yFromTop >= 0 && x < dog->getWidth() && yFromTop < dog->getHeight() &&
                        dog->getPixel(x, yFromTop).a >= 128)
                        return true;
                }
            return false;
        };
        for (int number = 1; number <= 16; ++number) {
            SCOPED_TRACE(::testing::Message() << "neck item " << number);
            pick(3, number);
            // Sparkle light would change the colours under it, and forEachShownPixel would skip
            // those pixels unseen. The step after the removal draws the frame again without them.
            for (engine::ParticleSystem* sparkle : sparkles()) sparkle->removeFromParent();
            step();
            const Item item{worn(34), Dress::itemPicture(3, number), 34};
            ASSERT_NE(item.sprite, nullptr);
            int shown = 0, offTheBand = 0, offTheDog = 0;
            forEachShownPixel(item, [&](Vec2 point) {
                ++shown;
                offTheBand += point.y > neck.chin + kAboveChin || point.y < neck.chin - kBelowChin ? 1 : 0;
                offTheDog += onTheDog(point) ? 0 : 1;
            });
            // Guards the two checks below, which would pass on an item that is hidden or not drawn
            // at all.
            EXPECT_GT(shown, 100) << "opaque pixels of the item that the frame shows";
            EXPECT_EQ(offTheBand, 0) << "of them above the chin or down on the chest";
            EXPECT_EQ(offTheDog, 0) << "of them beside the dog";
            if (neck.dog == 1 && number == 1) keepShot("dress_neck_dog1.png");
            if (neck.dog == 2 && number == 1) keepShot("dress_neck_dog2.png");
        }
    }
}

TEST_F(DressTest, DogOneHasItsOwnClothesAndDogTwoWearsItsCollarsLower) {
    struct Case {
        int dog, category, item;
        const char* picture;
        Vec2 at;
    };
    // For dog 1 the clothes numbers move up by 16, so item 4 shows picture 20. Dog 2 keeps the
    // clothes as numbered but wears its collar 5 units to the left and 30 lower; the last row
    // shows that category 4 has no such shift.
    const Case cases[] = {
        {1, 1, 4, "dress/1/20.png", {224, 278}},
        {2, 1, 4, "dress/1/4.png", {224, 278}},
        {1, 3, 7, "dress/3/7.png", {256, 353}},
        {2, 3, 7, "dress/3/7.png", {251, 323}},
        {2, 4, 7, "dress/4/7.png", {255, 580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dog " << c.dog << " category " << c.category);
        reachDress(c.dog);
        pick(c.category, c.item);
        engine::Sprite* item = worn(kCategories[c.category - 1].level);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(shows(item, c.picture));
        EXPECT_EQ(item->getPosition(), c.at);
        // The screen is fresh for each case, so the one sparkle belongs to this pick.
        ASSERT_EQ(sparkles().size(), 1u);
        EXPECT_TRUE(item->getBoundingBox().containsPoint(sparkles().front()->getPosition()))
            << "the sparkle follows the item: " << sparkles().front()->getPosition();
    }
}

TEST_F(DressTest, APicksSparkleShinesOnTheItemItselfOnEitherDog) {
    // Most item pictures are taller or wider than what they show (a collar is drawn at the top of its
    // frame, 100 units above the frame's centre, which lies on the chest). The sparkle's light is found
    // as the difference between the frame with it and the same frame without it, and it must fall on
    // the item: within a little of the box of the item's opaque pixels, read from its picture.
    constexpr float kMargin = 20;       // design units around the item's box
    constexpr double kShining = 0.15;   // seconds after the pick: its first particles are out
    for (int dog : {1, 2}) {
        for (const Category& c : kCategories) {
            SCOPED_TRACE(::testing::Message() << "dog " << dog << " category " << c.number);
            reachDress(dog);
            // The dog's own life held still, so that the two frames differ by the sparkle alone.
            dress->getTailSprite()->setOpacity(0);
            dress->getCloseEyesSprite()->setOpacity(0);
            const int number = 3;
            pick(c.number, number);
            stepSeconds(kShining);
            engine::RefPtr<engine::Image> lit = engine::Image::create(1, 1);
            ASSERT_TRUE(frame->readPixels(lit));
            ASSERT_EQ(sparkles().size(), 1u);
            // The second frame comes one step after the first, with the sparkle gone and the item
            // still worn.
            sparkles().front()->removeFromParent();
            step();
            engine::RefPtr<engine::Image> unlit = engine::Image::create(1, 1);
            ASSERT_TRUE(frame->readPixels(unlit));

            engine::RefPtr<engine::Image> picture = engine::Image::createWithFile(Dress::itemPicture(c.number, number));
            ASSERT_TRUE(picture);
            // The box starts inside out, so the first visible pixel sets all four sides. A fully
            // transparent picture leaves right at -1, below left, and is caught by the assertion
            // after the loop.
            int left = picture->getWidth(), right = -1, top = picture->getHeight(), bottom = -1;
            for (int y = 0; y < picture->getHeight(); ++y)
                for (int x = 0; x < picture->getWidth(); ++x)
                    if (picture->getPixel(x, y).a > 0) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, left);
            const engine::Rect frameOfItem = worn(c.level)->getBoundingBox();  // in the dog's space
            // The rows were counted from the top, so the lower edge of the visible part is the
            // box's top minus (bottom + 1): with the top at 300 and bottom at row 99 it lies at
            // 200. The size is added unscaled, as one unit is one pixel here.
            const Vec2 lowerLeft = dress->getModelSprite()->convertToWorldSpace(
                {frameOfItem.getMinX() + static_cast<float>(left), frameOfItem.getMaxY() - static_cast<float>(bottom + 1)});
            const engine::Rect item(lowerLeft.x - kMargin, lowerLeft.y - kMargin,
                                    static_cast<float>(right + 1 - left) + 2 * kMargin,
                                    static_cast<float>(bottom + 1 - top) + 2 * kMargin);

            int onTheItem = 0, elsewhere = 0;
            for (int y = 0; y < lit->getHeight(); ++y)
                for (int x = 0; x < lit->getWidth(); ++x) {
                    const engine::Color4B a = lit->getPixel(x, y), b = unlit->getPixel(x, y);
                    // Leaves out faint differences: changes of 10, 8 and 5 add up to 23 and are
                    // ignored, 24 counts as lit.
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
                    const Vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(lit->getHeight() - y) - 0.5f);
                    // One counter or the other takes the pixel, so the sum checked below is the
                    // whole area the sparkle lit.
                    ++(item.containsPoint(at) ? onTheItem : elsewhere);
                }
            EXPECT_GT(onTheItem + elsewhere, 40) << "pixels the sparkle lights";
            // At least four fifths of the light must be on the item: 80 pixels on it and 20 off
            // pass, 80 and 21 do not. Some strays are allowed because particles fly outwards.
            EXPECT_GE(onTheItem, 4 * elsewhere) << onTheItem << " lit pixels on the item, " << elsewhere << " off it";
        }
    }
}

TEST_F(DressTest, ClosingThePickerOrSlidingOffAButtonPutsNothingOnTheDog) {
    reachDress(2);
    // Counted before anything is touched, eyes and tail included, so an equal count at the end
    // means that neither an item nor a sparkle was added.
    const size_t dogParts = dress->getModelSprite()->getChildren().size();
    // A touch that starts on a category button and is released off it.
    const Vec2 hats = worldCentre(categoryButton(2));
    drag(hats, hats + Vec2(0, 150), 4);
    EXPECT_EQ(picker(), nullptr);

    IconLayer* open = openCategory(2);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getLocalZOrder(), Dress::kPickerZOrder);
    keepShot("dress_picker_dog2_category2.png");
    // An icon pressed, then the finger slides off it before lifting.
    engine::Node* firstIcon = nullptr;
    for (engine::Node* slot : open->getTable()->cellAtIndex(0)->getChildren()) {
        if (!firstIcon) firstIcon = slot->getChildByTag(IconLayer::kFirstIconTag + 1);
    }
    ASSERT_NE(firstIcon, nullptr);
    drag(worldCentre(firstIcon), worldCentre(firstIcon) + Vec2(0, 300), 4);
    // The close button.
    Vec2 close(-1000, -1000);
    for (engine::Node* child : open->getPopup()->getChildren()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (menu) close = worldCentre(menu->getChildByTag(IconLayer::kTagClose));
    }
    tap(close);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(dress->getModelSprite()->getChildren().size(), dogParts);
    // Zero is the record's value before a first pick, as items count from 1.
    EXPECT_EQ(dress->getSalonOfCategory(2)->getSelIndex(), 0);
    EXPECT_TRUE(traced("effect", "starts_flash").empty());
    EXPECT_TRUE(traced("effect", "select_filtericon").empty());
}

TEST_F(DressTest, SelectionSoundsAreTheSecondToFifthAndRepeatRunToRun) {
    auto playSession = [this] {
        engine::Trace::getInstance().clearLines();
        // Seeded before the screen is built, so that random numbers drawn while building it fall
        // the same way in both sessions.
        engine::Random::getInstance().setSeed(engine::Random::kDefaultSeed);
        reachDress(1);
        // Goes round categories 1, 2, 3 with items 1 to 12: pick 5 is category 2, item 5. These
        // categories share the first page, so no swipe comes in between.
        for (int i = 0; i < 12; ++i) pick(1 + i % 3, 1 + i);
        std::vector<std::string> sounds;
        for (const std::string& line : traced("effect", "select_filtericon")) {
            const size_t at = line.find("select_filtericon");
            // Cuts from the sound's name up to the next quote, which leaves the bare file name to
            // compare with the allowed set.
            sounds.push_back(line.substr(at, line.find('"', at) - at));
        }
        return sounds;
    };
    const std::vector<std::string> first = playSession();
    ASSERT_EQ(first.size(), 12u);
    const std::set<std::string> allowed = {"select_filtericon2.mp3", "select_filtericon3.mp3",
                                           "select_filtericon4.mp3", "select_filtericon5.mp3"};
    for (const std::string& sound : first) EXPECT_TRUE(allowed.count(sound)) << sound;
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 1u) << "the choice varies";
    EXPECT_EQ(playSession(), first) << "the same seed gives the same sounds";
}

TEST_F(DressTest, AMissingItemPictureIsNamedAndTheDogKeepsItsItem) {
    reachDress(1);
    pick(2, 5);
    // No catalogue offers an item without a picture; reach the case through the picker's record.
    Salon* hats = dress->getSalonOfCategory(2);
    // The categories have 16 items, so 17 is the first number without a picture. The record is set
    // before the callback to leave both in the state a tap on such an icon would.
    hats->setSelIndex(17);
    dress->iconLayerBack(17);
    EXPECT_GE(log.count("dress/2/17.png"), 1) << log.text();
    EXPECT_TRUE(shows(worn(33), "dress/2/5.png")) << "the earlier hat is still worn";
}

TEST_F(DressTest, ResetAsksFirstThenRebuildsAnUndressedScreen) {
    reachDress(2);
    pick(2, 5);
    // Also leaves the shelf on its second page, so the checks at the end can tell a rebuilt screen
    // from one that was merely undressed.
    swipeShelf(true);
    pick(5, 2);
    const Vec2 reset = barButton(ParentScene::kTagFoldingList, ParentScene::kTagReset);

    tap(reset);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getDialogType(), DialogLayer::kReset);
    EXPECT_EQ(traced("effect", "select_filtericon1.mp3").size(), 1u);
    tap(worldCentre(dialog()->getButtonMenu()->getChildByTag(DialogLayer::kTagCancel)));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(worn(33), nullptr) << "cancelled: the outfit stays";

    stepSeconds(1.0);
    tap(reset);
    ASSERT_NE(dialog(), nullptr);
    // Kept for comparing addresses. Once the question is answered the old screen may be gone, so
    // nothing should be read through this pointer.
    Dress* before = dress;
    tap(worldCentre(dialog()->getButtonMenu()->getChildByTag(DialogLayer::kTagOk)));
    step();
    // Has to come before the checks below, since worn() and the shelf are reached through `dress`.
    dress = screen<Dress>();
    ASSERT_NE(dress, nullptr);
    EXPECT_NE(dress, before);
    for (const Category& c : kCategories) EXPECT_EQ(worn(c.level), nullptr) << "category " << c.number;
    EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 0);
    EXPECT_EQ(dress->getDots()->getCurPage(), 1);
}

TEST_F(DressTest, NextHandsTheDressedDogToThePlayState) {
    reachDress(1);
    pick(3, 2);
    // Taken before the tap, as the screen is replaced by it. The same sprite must arrive, not a
    // copy, because its children are the outfit and the idle life's eyes and tail.
    engine::Sprite* model = dress->getModelSprite();
    tap(barButton(ParentScene::kTagRightBar, ParentScene::kTagNext));
    EXPECT_EQ(runningSceneName(), "Show1");
    engine::Sprite* handed = UserManager::getInstance()->getModel();
    ASSERT_EQ(handed, model);
    EXPECT_NE(handed->getChildByTag(34), nullptr) << "with its collar";
    EXPECT_NE(handed->getChildByTag(DogIdleLife::kTagTail), nullptr);
    EXPECT_EQ(traced("effect", "button_next.mp3").size(), 1u);
}

TEST_F(DressTest, TheDogWagsAndBlinksOnItsTimersOnceTheScreenIsUp) {
    reachDress(2);
    engine::Sprite* eyes = dress->getCloseEyesSprite();
    engine::Sprite* tail = dress->getTailSprite();
    ASSERT_TRUE(eyes && tail);
    // The steps add up to 1.75, 1.85, 2.05 and 2.15 s, placed on either side of the wag's start at
    // 1.8 s and of the blink, which is over 0.1 s after it begins at 2.0 s.
    stepSeconds(1.75);
    EXPECT_EQ(tail->getNumberOfRunningActions(), 0u);
    stepSeconds(0.1);
    EXPECT_EQ(tail->getNumberOfRunningActions(), 1u) << "the wag starts at 1.8 s";
    EXPECT_FALSE(eyes->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(eyes->isVisible()) << "the blink at 2.0 s";
    stepSeconds(0.1);
    EXPECT_FALSE(eyes->isVisible());
}

TEST_F(DressTest, TheSpasNextLeadsHereWithTheSameDog) {
    ASSERT_TRUE(launch());
    launched = true;
    // Dog 2, because 1 is the number a test starts with: a number lost on the way from the spa
    // would then show as the wrong picture.
    UserManager::getInstance()->setModelid(2);
    ControlManager::getInstance()->goSpa();
    step();
    ASSERT_EQ(runningSceneName(), "Spa");
    Spa* spa = screen<Spa>();
    engine::Node* bar = spa->getChildByTag(ParentScene::kTagRightBar);
    tap(worldCentre(bar->getChildByTag(ParentScene::kTagNext)));
    step();
    ASSERT_EQ(runningSceneName(), "Dress");
    dress = screen<Dress>();
    EXPECT_TRUE(shows(dress->getModelSprite(), "common/model_2.png"));
    for (const Category& c : kCategories) EXPECT_EQ(worn(c.level), nullptr) << "category " << c.number;
}

// Back leads to a fresh spa, where the grooming and this outfit are gone: the player is asked first, and
// "no" leaves the dog dressed.
TEST_F(DressTest, BackByButtonOrKeyAsksBeforeGoingToAFreshSpa) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        reachDress(1);
        pick(2, 5);
        stepSeconds(1.1);
        auto goBack = [&] {
            byKey ? pressBack() : tap(barButton(ParentScene::kTagRightBar, ParentScene::kTagBack));
            DialogLayer* question = dress->openQuestion();
            EXPECT_NE(question, nullptr);
            if (question) {
                EXPECT_EQ(question->getDialogType(), DialogLayer::kGoBack);
            }
            return question;
        };
        auto answer = [&](DialogLayer* question, int tag) {
            engine::Node* button = question->getButtonMenu()->getChildByTag(tag);
            tap(button->getParent()->convertToWorldSpace(button->getPosition()));
            step();
        };
        DialogLayer* question = goBack();
        ASSERT_NE(question, nullptr);
        answer(question, DialogLayer::kTagCancel);
        EXPECT_EQ(runningSceneName(), "Dress");
        EXPECT_EQ(dress->openQuestion(), nullptr);
        EXPECT_NE(worn(33), nullptr) << "the outfit stays";

        stepSeconds(1.1);
        question = goBack();
        ASSERT_NE(question, nullptr);
        answer(question, DialogLayer::kTagOk);
        EXPECT_EQ(runningSceneName(), "Spa");
        ASSERT_NE(screen<Spa>(), nullptr);
    }
    EXPECT_EQ(traced("effect", "button_back.mp3").size(), 4u) << "the button and the key click alike";
}

// The shelf's second page is not left to two small dots: every turn of the page is heard, and a child who
// leaves the shelf alone for a moment sees it turn to the other page by itself and back, once. A child
// already busy is not interrupted.
TEST_F(DressTest, TheShelfShowsItsOtherPageAndEveryTurnIsHeard) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the child taps the dog first" : "left alone");
        reachDress(1);
        engine::Trace::getInstance().clearLines();
        engine::Node* fourth = categoryButton(4);
        ASSERT_NE(fourth, nullptr);
        // Where the fourth category shows once its page is in view: the first page's first slot.
        const Vec2 slot = worldCentre(categoryButton(1));
        const int width = frame->getPixelsWide();
        const float scale = static_cast<float>(width) / dress->getRealDesignSizeOfScreen().width;
        auto seen = [&] {
            return framePixel(static_cast<int>(slot.x * scale), frame->getPixelsHigh() - 1 - static_cast<int>(slot.y * scale));
        };
        const engine::Color4B firstPage = seen();
        if (busy) tap(dress->getModelSprite()->convertToWorldSpace(Vec2(197, 500)));
        stepSeconds(3.6);
        if (busy) {
            EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 0);
            EXPECT_TRUE(traced("effect", "button_setting_in.mp3").empty());
            continue;
        }
        EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 1);
        EXPECT_EQ(traced("effect", "button_setting_in.mp3").size(), 1u) << "the turn is heard";
        const engine::Color4B shown = seen();
        EXPECT_GT(std::max({std::abs(shown.r - firstPage.r), std::abs(shown.g - firstPage.g), std::abs(shown.b - firstPage.b)}), 30)
            << "the other page's icon is in view";
        stepSeconds(1.8);
        EXPECT_EQ(dress->getShelf()->getCurrentPageIndex(), 0) << "and the shelf comes back";
        EXPECT_EQ(traced("effect", "button_setting_out.mp3").size(), 1u);
        stepSeconds(5.0);
        EXPECT_EQ(traced("effect", "button_setting_in.mp3").size(), 1u) << "once only";
        // A child's own swipe is heard as well.
        swipeShelf(true);
        EXPECT_EQ(traced("effect", "button_setting_in.mp3").size(), 2u);
    }
}

}  // namespace
