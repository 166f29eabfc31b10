#include "Dress.h"

#include <string>

#include "ControlManager.h"
#include "Db/Category1.h"
#include "Db/Clothes.h"
#include "Db/Salon.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/DialogLayer.h"
#include "ui/DotLayer.h"
#include "ui/IconLayer.h"

namespace {

// Where each category's item sits on the dog (model picture coordinates, design units), and its level:
// the item's tag and z-order on the dog, so a higher category draws above a lower one.
struct CategoryPlace {
    int x;
    int y;
    int level;
};
constexpr CategoryPlace kCategories[Dress::kCategoryCount] = {
    {224, 278, 32}, {262, 646, 33}, {256, 353, 34}, {255, 580, 35}, {440, 150, 99},
};
constexpr int kItemsPerCategory = 16;

// Dog 2's collars sit lower on its neck.
constexpr int kCategoryShiftedOnDog2 = 3;
const engine::Vec2 kDog2CategoryShift(-5, -30);

const engine::Vec2 kModelPosition(271, 551);

// Left untouched this long after entering, the shelf shows its other page for a while.
constexpr float kPeekAfterSeconds = 3.0f;
constexpr float kPeekHoldSeconds = 1.4f;
const std::string kPeekTimer = "dress: show the other page";

// The shelf and its dots start higher and drop to their places when the screen enters.
constexpr float kShelfHeight = 140;
constexpr float kPageHeight = 300;
constexpr int kShelfButtonY = 70;
const engine::Vec2 kShelfBuiltAt(0, 110);
const engine::Vec2 kShelfOnStage(0, 25);
const engine::Vec2 kDotsBuiltAt(300, 95);
const engine::Vec2 kDotsOnStage(300, 15);
constexpr float kWidthSlack = 0.001f;  // design units
constexpr int kPageCount = 2;
constexpr int kButtonsOnPage[kPageCount] = {3, 2};

// The shelf lies on the floor in front of the dog: it keeps with the centred design area, as the dog and
// the rug do, and only its left end keeps to the screen's left edge, as it spans the whole width.
void placeOnFloorFromLeft(engine::Node* node, engine::Vec2 point) {
    VisibleRect::setPosition(node, point, false, false, true);
}
void placeOnFloor(engine::Node* node, engine::Vec2 point) { VisibleRect::setPosition(node, point); }

}  // namespace

engine::Scene* Dress::createScene() { return createSceneOf<Dress>(); }

Dress* Dress::create() { return engine::createWith(new Dress(), &Dress::init); }

engine::Scene* Dress::createSceneWearing(engine::Sprite* dressedDog) {
    return createSceneWith(engine::createWith(new Dress(), &Dress::initWearing, dressedDog));
}

Dress::~Dress() = default;

bool Dress::init() { return initWearing(nullptr); }

bool Dress::initWearing(engine::Sprite* dressedDog) {
    if (!ParentScene::init()) return false;
    initLoadBg("bg/dress_bg.jpg");
    const int modelId = UserManager::getInstance()->getModelid();

    if (dressedDog) {
        // It stands where this screen put it, with its eyes, tail and items; only its screen changes.
        engine::RefPtr<engine::Sprite> kept = dressedDog;
        dressedDog->removeFromParentAndCleanup(true);
        model = dressedDog;
        addChild(model);
        idleLife.adopt(this, model, modelId);
    } else {
        model = engine::Sprite::create("common/model_" + std::to_string(modelId) + ".png");
        VisibleRect::setPosition(model, kModelPosition);
        addChild(model);
        idleLife.dress(this, model, modelId);
    }
    closeEyes = idleLife.getCloseEyesSprite();
    tail = idleLife.getTailSprite();

    addLeftBar(LeftBar::kFoldingList);
    addRightBar(RightBar::kNextAndBack);

    const float width = realDesignSize.width;
    shelf = engine::PagedView::create();
    shelf->setContentSize({width, kShelfHeight});
    shelf->removeAllPages();
    shelf->setTouchEnabled(true);
    placeOnFloorFromLeft(shelf, kShelfBuiltAt);
    addChild(shelf);
    shelf->addEventListener(this, &Dress::pageViewEvent);
    initPageView();

    dots = DotLayer::create();
    if (dots) {
        dots->setpageCount(kPageCount);
        placeOnFloor(dots, kDotsBuiltAt);
        addChild(dots);
    }

    for (int index = 0; index < kCategoryCount; ++index) {
        const CategoryPlace& place = kCategories[index];
        salons.emplace_back(createSalon(index + 1, place.x, place.y, place.level, kItemsPerCategory));
    }

    engine::Sound::getInstance().playBackgroundMusic("spa_bgm.mp3", true);
    return true;
}

void Dress::initPageView() {
    const float width = realDesignSize.width;
    int categoryNumber = 1;
    for (int page = 1; page <= kPageCount; ++page) {
        engine::Layout* layout = engine::Layout::create();
        layout->setContentSize({width, kPageHeight});
        layout->setTag(page);
        const int buttons = kButtonsOnPage[page - 1];
        // Cut to whole units. The visible width carries single-precision error (719.99994 on a 768 x 1024
        // frame), which a plain cut would turn into a whole unit less per slot.
        const int slotWidth = static_cast<int>(width / static_cast<float>(buttons) + kWidthSlack);
        for (int slot = 1; slot <= buttons; ++slot) {
            const std::string picture = "dress/icon_" + std::to_string(categoryNumber) + ".png";
            engine::Button* button = engine::Button::create(picture, picture);
            if (button) {
                button->addTouchEventListener(this, &Dress::onToolTouch);
                button->setTag(kFirstCategoryTag + categoryNumber);
                button->setPosition(static_cast<float>((slot - 1) * slotWidth + slotWidth / 2), kShelfButtonY);
                layout->addChild(button);
            }
            ++categoryNumber;
        }
        shelf->insertPage(layout, page - 1);
    }
}

void Dress::onEnter() {
    ParentScene::onEnter();
    idleLife.start();
    touchedSinceEnter = false;
    watchTouches([this] { touchedSinceEnter = true; });
    scheduleCallback(kPeekTimer, [this](float) { showTheOtherPage(); }, kPeekAfterSeconds, 0);
    placeOnFloorFromLeft(shelf, kShelfOnStage);
    if (dots) placeOnFloor(dots, kDotsOnStage);
}

void Dress::onExit() {
    idleLife.stop();
    ParentScene::onExit();
}

void Dress::modelCloseEye(float /*elapsedSeconds*/) { idleLife.blink(); }
void Dress::modelOpenEye() { idleLife.openEyes(); }
void Dress::playTail(float /*elapsedSeconds*/) { idleLife.wagTail(); }

void Dress::pageViewEvent(engine::Ref* /*sender*/, engine::PagedView::EventType type) {
    if (type != engine::PagedView::EventType::PageTurning) return;
    // A page turned is heard, one way and the other: the shelf has more than the child sees.
    playEffect(shelf->getCurrentPageIndex() > 0 ? "button_setting_in.mp3" : "button_setting_out.mp3");
    if (dots) dots->changePage(shelf->getCurrentPageIndex() + 1);
}

// A child who cannot read does not know the dots mean another page: left alone for a moment, the shelf
// turns to its other page by itself and back, once.
void Dress::showTheOtherPage() {
    if (touchedSinceEnter || shelf->getCurrentPageIndex() != 0 || openQuestion()) return;
    shelf->scrollToPage(1);
    scheduleCallback(
        kPeekTimer,
        [this](float) {
            if (shelf->getCurrentPageIndex() == 1 && !touchedSinceEnter) shelf->scrollToPage(0);
        },
        kPeekHoldSeconds, 0);
}

void Dress::onToolTouch(engine::Ref* sender, engine::Button::TouchEventType type) {
    if (type != engine::Button::TouchEventType::Ended) return;
    const int categoryNumber = static_cast<engine::Node*>(sender)->getTag() - kFirstCategoryTag;
    Salon* salon = getSalonOfCategory(categoryNumber);
    if (!salon) return;
    UserManager::getInstance()->setSalon(salon);
    ParentLayer::playTapSound();
    IconLayer* picker = IconLayer::create();
    if (!picker) return;
    picker->setDelegate(this);
    addChild(picker, kPickerZOrder);
}

Salon* Dress::getSalonOfCategory(int categoryNumber) const {
    if (categoryNumber < 1 || categoryNumber > static_cast<int>(salons.size())) return nullptr;
    return salons[static_cast<size_t>(categoryNumber - 1)].get();
}

std::string Dress::itemPicture(int categoryNumber, long item) {
    return "dress/" + std::to_string(categoryNumber) + "/" +
           std::to_string(IconLayer::pictureNumber(categoryNumber, item)) + ".png";
}

engine::Vec2 Dress::sparkleSpot(engine::Sprite* item) {
    // The pictures are centred on their category's anchor but many show their item far from their centre
    // (a collar sits at the top of a tall frame, 100 units above it), so the sparkle goes where the child
    // sees the item: the middle of what the picture covers.
    const engine::Rect covered = item->getCoveredRect();
    if (covered.size.width <= 0 || covered.size.height <= 0) return item->getPosition();
    return item->getNodeToParentTransform().apply(engine::Vec2(covered.getMidX(), covered.getMidY()));
}

void Dress::iconLayerBack(long /*index*/) {
    // 2 to 5: the first selection sound belongs to the reset entry. Drawn from the engine's seeded
    // source, so a replayed script plays the same sounds.
    const uint64_t choice = (engine::Random::getInstance().nextUint64() & 3u) + 2;
    playEffect(("select_filtericon" + std::to_string(choice) + ".mp3").c_str());

    Salon* salon = UserManager::getInstance()->getSalon();
    if (!salon || !model) return;
    const int categoryNumber = salon->getIid();
    const long item = salon->getSelIndex();
    const std::string picture = itemPicture(categoryNumber, item);
    // A missing picture would put an empty sprite on the dog in place of what it wears; keep the outfit.
    if (!engine::TextureCache::getInstance().addImage(picture)) {
        engine::Log::error("dress", "no picture %s for item %ld of category %d; the dog keeps its outfit",
                           picture.c_str(), item, categoryNumber);
        return;
    }

    const int level = salon->getLevel();
    if (engine::Node* worn = model->getChildByTag(level)) worn->removeFromParentAndCleanup(true);
    engine::Sprite* sprite = engine::Sprite::create(picture);
    engine::Vec2 position(salon->getX(), salon->getY());
    if (categoryNumber == kCategoryShiftedOnDog2 && UserManager::getInstance()->getModelid() == 2) {
        position += kDog2CategoryShift;
    }
    sprite->setPosition(position);
    sprite->setTag(level);
    model->addChild(sprite, level);

    if (engine::ParticleSystem* sparkle = engine::ParticleSystem::create("starBlink.plist")) {
        sparkle->setPosition(sparkleSpot(sprite));
        sparkle->setAutoRemoveOnFinish(true);
        model->addChild(sparkle, kSparkleZOrder);
    }
    playEffect("starts_flash.mp3");
}

engine::Node* Dress::getMainAction() const { return findDescendant(kFirstCategoryTag + 1); }

void Dress::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode == engine::KeyCode::Back) backAction();
}

// Going back to a fresh spa throws away the grooming and this outfit: the player is asked first.
void Dress::backAction() { openDialog(DialogLayer::kGoBack); }

void Dress::nextAction() {
    UserManager::getInstance()->setModel(model);
    ControlManager::getInstance()->goShow();
}

void Dress::resetAction() {
    playEffect("select_filtericon1.mp3");
    openDialog(DialogLayer::kReset);
}

void Dress::saveAction() {}

void Dress::dialogOk(int type) {
    if (type == DialogLayer::kGoBack) {
        ControlManager::getInstance()->goSpa();
    } else {
        ControlManager::getInstance()->goDress();
    }
}

Category1* Dress::getCategory() const { return category.get(); }
void Dress::setCategory(Category1* value) { category = value; }
Clothes* Dress::getCom() const { return com.get(); }
void Dress::setCom(Clothes* value) { com = value; }
engine::MenuItemImage* Dress::getSelMenuItem() const { return selMenuItem.get(); }
void Dress::setSelMenuItem(engine::MenuItemImage* item) { selMenuItem = item; }
