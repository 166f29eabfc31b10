#include "Spa.h"

#include <cstdio>

#include "ControlManager.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "ui/ButtonSprite3.h"
#include "ui/DotLayer.h"

namespace {

// Every coat picture, and so every canvas, is the dog's size; positions on the dog are in its own
// space, origin at its lower-left corner.
const engine::Size coatCanvasSize(394, 712);
const engine::Vec2 kCoatCentre(197, 356);
// The foam picture is drawn this far right of the other layers (design units).
constexpr float kBubblesShift = 45;

constexpr float kShelfHeight = 295;
constexpr float kPageHeight = 300;
// The table, shelf and dots are built 80 units up and settle at the bottom edge when the screen enters.
constexpr float kBuildLift = 80;

std::string named(const char* format, int a) {
    char name[64];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

int modelId() { return UserManager::getInstance()->getModelid(); }

// Carries out the queued canvas drawing now, so each layer is complete before the next is built.
void flush() { engine::Renderer::getInstance().render(); }

}  // namespace

engine::Scene* Spa::scene() { return createSceneOf<Spa>(); }

Spa* Spa::create() { return engine::createWith(new Spa(), &Spa::init); }

bool Spa::init() {
    if (!ParentScene::init()) return false;
    selTool = nullptr;
    isToolHeld = false;
    stepCount = 0;
    initLoadBg("bg/spa_bg.jpg");
    initModel();

    tableSprite = engine::Sprite::create("spa/table.png");
    addChild(tableSprite, 0);

    toolShelf = engine::PagedView::create();
    toolShelf->setContentSize(engine::Size(realDesignSize.width, kShelfHeight));
    toolShelf->removeAllPages();
    // The child cannot swipe the shelf: it moves on only when a step is done.
    toolShelf->setTouchEnabled(false);
    toolShelf->addEventListener(this, &Spa::pageViewEvent);
    addChild(toolShelf, 1);
    initPageView();

    dotLayer = DotLayer::create();
    if (dotLayer) {
        dotLayer->setpageCount(kToolCount);
        addChild(dotLayer, 0);
    }
    placeBottomRow(kBuildLift);

    addLeftBar(LeftBar::kFoldingList);
    addRightBar(RightBar::kNextAndBack);

    for (int i = 1; i <= 5; ++i) addCheckObj(i, engine::Vec2(190, 80 + 140 * (i - 1)));
    for (int i = 6; i <= 10; ++i) addCheckObj(i, engine::Vec2(300, 80 + 140 * (i - 6)));

    engine::Sound::getInstance().playBackgroundMusic("spa_bgm.mp3", true);
    return true;
}

void Spa::placeBottomRow(float lift) {
    VisibleRect::setPosition(tableSprite, engine::Vec2(320, lift), false, true);
    VisibleRect::setPosition(toolShelf, engine::Vec2(0, 30 + lift), false, true, true, false);
    if (dotLayer) VisibleRect::setPosition(dotLayer, engine::Vec2(280, 15 + lift), false, true);
}

void Spa::initModel() {
    const int model = modelId();
    modelSprite = engine::Sprite::create(named("common/model_%i.png", model));
    VisibleRect::setPosition(modelSprite, engine::Vec2(271, 551));
    addChild(modelSprite, 0);

    initModelWashing();

    // The eyes go on above the coat layers.
    idleLife.dress(this, modelSprite, model);
    idleLife.setBlinkVeto([this] { return isToolHeld; });
    closeEyesSprite = idleLife.getCloseEyesSprite();
    tailSprite = idleLife.getTailSprite();
}

ScribbleNode* Spa::addCoat(engine::Vec2 position) {
    ScribbleNode* coat = ScribbleNode::create(coatCanvasSize);
    if (!coat) return nullptr;
    coat->setPosition(position);
    modelSprite->addChild(coat, 0);
    return coat;
}

void Spa::initModelWashing() {
    const int model = modelId();
    dirtyName = named("spa/dirty_%i.png", model);
    waterName = named("spa/water_%i.png", model);
    showergelName = named("spa/showergel_%i.png", model);
    bubblesName = "spa/bubbles.png";

    // The dirt picture is its own brush: one stamp at the centre copies all of it, so the dog starts dirty.
    dirtyScribble = addCoat(kCoatCentre);
    if (dirtyScribble) {
        dirtyScribble->addTarget(dirtyName, kCoatCentre);
        dirtyScribble->useTarget(dirtyName);
        dirtyScribble->useBrush(dirtyName, Scribble::ePaint);
        dirtyScribble->paint(dirtyScribble->convertToWorldSpace(engine::Vec2()));
    }
    flush();

    waterScribble = addCoat(kCoatCentre);
    if (waterScribble) waterScribble->addTarget(waterName, kCoatCentre);
    flush();

    showergelScribble = addCoat(kCoatCentre);
    if (showergelScribble) {
        showergelScribble->addTarget(showergelName, kCoatCentre);
        showergelScribble->useTarget(showergelName);
    }
    flush();

    bubblesScribble = addCoat(kCoatCentre + engine::Vec2(kBubblesShift, 0));
    if (bubblesScribble) {
        bubblesScribble->addTarget(bubblesName, kCoatCentre);
        bubblesScribble->useBrush(bubblesName, Scribble::ePaint);
    }
    flush();
}

void Spa::addCheckObj(int k, engine::Vec2 point) {
    engine::Sprite* checkPoint = engine::Sprite::create("spa/block.png");
    checkPoint->setPosition(point);
    checkPoint->setTag(450 + k);
    checkPoint->setVisible(false);
    checkPoint->setUserData(nullptr);
    modelSprite->addChild(checkPoint, 0);
}

void Spa::initPageView() {
    int counter = 1;
    for (int page = 1; page <= kToolCount; ++page) {
        engine::Layout* layout = engine::Layout::create();
        layout->setContentSize(engine::Size(realDesignSize.width, kPageHeight));
        layout->setTag(page);

        const int iconsPerPage = 1;
        const int cellWidth = static_cast<int>(realDesignSize.width / iconsPerPage);
        const int cell = 1;
        const int x = cellWidth * (cell - 1) + cellWidth / 2;

        ButtonSprite3* icon = ButtonSprite3::create(named("spa/icon_%i.png", counter));
        icon->setOnClickListener(this, &Spa::onToolTouchBegan);
        icon->setOnMovedListener(this, &Spa::onToolTouchMoved);
        icon->setOnEndedListener(this, &Spa::onToolTouchEnded);
        icon->setTag(400 + counter);
        icon->setAnchorPoint(engine::Vec2(0.5f, 0));
        icon->setPosition(static_cast<float>(x), 0);
        layout->addChild(icon);
        ++counter;

        toolShelf->insertPage(layout, page - 1);
    }
}

void Spa::pageViewEvent(engine::Ref* sender, engine::PagedView::EventType type) {
    if (type != engine::PagedView::EventType::PageTurning || !dotLayer) return;
    auto* shelf = static_cast<engine::PagedView*>(sender);
    dotLayer->changePage(shelf->getCurrentPageIndex() + 1);
}

void Spa::onEnter() {
    ParentScene::onEnter();
    // What the select screen left behind goes before the spa's own pictures are used.
    engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    engine::TextureCache::getInstance().removeUnusedTextures();
    isMenuLocked = false;
    idleLife.start();
    placeBottomRow(0);
}

void Spa::onExit() {
    idleLife.stop();
    ParentScene::onExit();
}

void Spa::nextAction() { ControlManager::getInstance()->goDress(); }

void Spa::modelCloseEye(float /*elapsedSeconds*/) { idleLife.blink(); }

void Spa::modelOpenEye() { idleLife.openEyes(); }

void Spa::playTail(float /*elapsedSeconds*/) { idleLife.wagTail(); }

void Spa::setSelTool(engine::Sprite* tool) { selTool = tool; }

void Spa::onToolTouchBegan(engine::Ref* sender) {
    auto* icon = static_cast<engine::Node*>(sender);
    auto* touch = static_cast<engine::Touch*>(icon->getUserObject());
    isToolHeld = true;
    closeEyesSprite->setVisible(true);
    const int n = icon->getTag() - 400;
    setselToolIndex(n);
    engine::Sprite* tool = engine::Sprite::create(named("spa/icon_%i_2.png", n));
    setSelTool(tool);
    tool->setPosition(touch->getLocation());
    addChild(tool, 0);
    tool->setVisible(true);
}

void Spa::onToolTouchMoved(engine::Ref* sender) {
    auto* icon = static_cast<engine::Node*>(sender);
    auto* touch = static_cast<engine::Touch*>(icon->getUserObject());
    isToolHeld = true;
    closeEyesSprite->setVisible(true);
    if (selTool) selTool->setPosition(touch->getLocation());
}

void Spa::onToolTouchEnded(engine::Ref* /*sender*/) {
    isToolHeld = false;
    closeEyesSprite->setVisible(false);
    if (selTool) selTool->setVisible(false);
}
