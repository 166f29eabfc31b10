#include "Spa.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "ControlManager.h"
#include "GameApplication.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Sound.h"
#include "engine/base/Create.h"
#include "engine/actions/MoveTo.h"
#include "engine/events/Notifications.h"
#include "engine/events/Touch.h"
#include "engine/scene/Stage.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Layout.h"
#include "ui/ButtonSprite3.h"
#include "ui/DialogLayer.h"
#include "ui/DotLayer.h"

namespace {

struct ToolSounds {
    const char* pick;
    const char* use;  // looping; nullptr: none
};

// Every coat picture, and so every canvas, is the dog's size; positions on the dog are in its own
// space, origin at its lower-left corner.
const engine::Size coatCanvasSize(394, 712);
const engine::Vec2 kCoatCentre(197, 356);
// The foam picture is drawn this far right of the other layers (design units).
constexpr float kBubblesShift = 45;
// Above the closed eyes on the dog.
constexpr int kCoatZOrder = DogIdleLife::kCloseEyesZOrder + 1;

constexpr float kShelfHeight = 295;
constexpr float kPageHeight = 300;
// The table, shelf and dots are built 80 units up and settle at the bottom edge when the screen enters.
constexpr float kBuildLift = 80;
// The table's top edge is 150 units above the design area's bottom, 45 under the dog's paws; the picture
// is 400 high.
constexpr float kTableCentreY = 150 - 200;

std::string named(const char* format, int a) {
    char name[64];
    std::snprintf(name, sizeof name, format, a);
    return name;
}

int modelId() { return UserManager::getInstance()->getModelid(); }

// Carries out the queued drawing now, so a canvas holds what was asked of it before the next step.
void flush() { engine::Renderer::getInstance().render(); }

const std::string brushName = "pen/solid_brush_64.png";

// What each tool plays: once when picked up, and looping while it is dragged.
const ToolSounds kToolSounds[Spa::kToolCount] = {
    {"showerhead_pick.mp3", "showerhead_use2.mp3"},
    {"shampoo_pick.mp3", "shampoo_use.mp3"},
    {"bathflower_pick.mp3", "bathflower_use.mp3"},
    {"showerhead_pick.mp3", "showerhead_use2.mp3"},
    {"towel_pick.mp3", "towel_use.mp3"},
    {"hairdry_pick.mp3", "hairdry_use_loop.mp3"},
    {"colorspray_pick.mp3", nullptr},  // the spray sounds with each puff instead
};
const ToolSounds* soundsOf(int tool) { return tool >= 1 && tool <= Spa::kToolCount ? &kToolSounds[tool - 1] : nullptr; }

// Where things follow the finger, in design units from the touch point.
const engine::Vec2 kShowerHeadOffset(-30, 30);
const engine::Vec2 kSprayOffset(-50, 50);  // the shower's spray at pick-up
// The mouth of the dryer's nozzle, which points left of the dryer held by its middle: the air comes out there.
const engine::Vec2 kDryerNozzle(-55, 18);
const engine::Vec2 kPerfumeOffset(-50, 60);
// Strokes land where the water or lather leaves the tool, up and to the left of the finger.
const engine::Vec2 kStrokeOffset(-100, 60);
const engine::Vec2 kRinseStampOffset(-45, 75);
const engine::Vec2 kTowelReach(-80, 60);  // in the dog's space

// With no touch for this long, the tool in view shows how it is used: a ghost of it goes from the shelf
// onto the dog and rubs there.
constexpr float kHintAfterSeconds = 4.0f;
constexpr float kHintRiseSeconds = 0.9f;
constexpr float kHintRubSeconds = 0.45f;
constexpr uint8_t kHintOpacity = 170;
const std::string kHintTimer = "spa: show the gesture";

constexpr float kPuffCoolDownSeconds = 0.5f;
constexpr float kPulseSeconds = 0.16f;
constexpr float kRinseFadeSeconds = 1.0f;
// A step is done when, at a release, this many check points have been touched since the last one.
constexpr int kCheckPointsPerStep = 4;
// Any non-null mark will do; the user-data slot only tells touched from untouched.
int kTouchedMark = 1;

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
    // The table, its tool and the dots stay in front of the dog's floor, in the centred design area with
    // the dog and the background; the table reaches down past the bottom edge of the tallest screen.
    VisibleRect::setPosition(tableSprite, engine::Vec2(320, kTableCentreY + lift));
    VisibleRect::setPosition(toolShelf, engine::Vec2(0, 30 + lift), false, false, true, false);
    if (dotLayer) VisibleRect::setPosition(dotLayer, engine::Vec2(280, 15 + lift));
}

void Spa::initModel() {
    const int model = modelId();
    modelSprite = engine::Sprite::create(named("common/model_%i.png", model));
    VisibleRect::setPosition(modelSprite, engine::Vec2(271, 551));
    addChild(modelSprite, 0);

    initModelWashing();

    // The closed eyes lie under the coat layers, which cover the face round them, so a blink shows lids as
    // muddy, wet or soapy as the rest of the face.
    idleLife.dress(this, modelSprite, model);
    idleLife.setBlinkVeto([this] { return isToolHeld; });
    answerTapsOn(modelSprite, [this] {
        bark();
        idleLife.blink();
    });
    closeEyesSprite = idleLife.getCloseEyesSprite();
    tailSprite = idleLife.getTailSprite();
    dressTail();
}

// The tail wags in frames of its own, so it wears each coat layer as a picture that turns with it, shown
// whole when the step that covers or cleans the body is done.
void Spa::dressTail() {
    if (!tailSprite) return;
    static const char* const kTailCoatPictures[kTailCoatCount] = {"spa/tail_dirty_%i.png", "spa/tail_water_%i.png",
                                                                  "spa/tail_showergel_%i.png", "spa/tail_bubbles_%i.png"};
    const engine::Size tail = tailSprite->getContentSize();
    for (int layer = 0; layer < kTailCoatCount; ++layer) {
        engine::Sprite* coat = engine::Sprite::create(named(kTailCoatPictures[layer], modelId()));
        coat->setPosition(tail.width / 2, tail.height / 2);
        coat->setVisible(layer == kTailDirt);
        tailSprite->addChild(coat, layer);
        tailCoat[layer] = coat;
    }
}

void Spa::showTailCoat(TailCoat layer, bool shown) {
    if (tailCoat[layer]) tailCoat[layer]->setVisible(shown);
}

ScribbleNode* Spa::addCoat(engine::Vec2 position, engine::RenderTarget* canvas) {
    ScribbleNode* coat = ScribbleNode::create(canvas);
    if (!coat) return nullptr;
    coat->setPosition(position);
    modelSprite->addChild(coat, kCoatZOrder);
    return coat;
}

void Spa::initModelWashing() {
    const int model = modelId();
    dirtyName = named("spa/dirty_%i.png", model);
    waterName = named("spa/water_%i.png", model);
    showergelName = named("spa/showergel_%i.png", model);
    bubblesName = "spa/bubbles.png";
    // The four coats in one framebuffer: a tool strokes two or three of them at each move, all in it.
    std::vector<engine::RefPtr<engine::RenderTarget>> canvases = engine::RenderTarget::createSharing(
        static_cast<int>(coatCanvasSize.width), static_cast<int>(coatCanvasSize.height), 4);
    auto canvas = [&canvases](size_t layer) { return layer < canvases.size() ? canvases[layer].get() : nullptr; };

    // The dirt picture is its own brush: one stamp at the centre copies all of it, so the dog starts dirty.
    dirtyScribble = addCoat(kCoatCentre, canvas(0));
    if (dirtyScribble) {
        dirtyScribble->addTarget(dirtyName, kCoatCentre);
        dirtyScribble->useTarget(dirtyName);
        dirtyScribble->useBrush(dirtyName, Scribble::ePaint);
        dirtyScribble->paint(dirtyScribble->convertToWorldSpace(engine::Vec2()));
    }
    flush();

    waterScribble = addCoat(kCoatCentre, canvas(1));
    if (waterScribble) waterScribble->addTarget(waterName, kCoatCentre);
    flush();

    showergelScribble = addCoat(kCoatCentre, canvas(2));
    if (showergelScribble) {
        showergelScribble->addTarget(showergelName, kCoatCentre);
        showergelScribble->useTarget(showergelName);
    }
    flush();

    bubblesScribble = addCoat(kCoatCentre + engine::Vec2(kBubblesShift, 0), canvas(3));
    if (bubblesScribble) {
        bubblesScribble->addTarget(bubblesName, kCoatCentre);
        bubblesScribble->useBrush(bubblesName, Scribble::ePaint);
    }
    flush();
    keepCoatCopies();
}

// The coats as painted so far, in memory: a GL context lost without warning (a tablet's browser does
// that to a page in the background) takes the pictures with it, and nothing can be read back then. A
// copy at the end of every stroke costs one read-back per stroke and none while painting; replaying
// the strokes instead would need every stroke kept and the brushes' random stream drawn again in order.
void Spa::keepCoatCopies() {
    for (ScribbleNode* coat : {dirtyScribble, waterScribble, showergelScribble, bubblesScribble}) {
        if (coat && coat->getCanvas()) coat->getCanvas()->keepCopy();
    }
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
    isMenuLocked = false;
    idleLife.start();
    placeBottomRow(0);
    watchTouches([this] { lastTouchAt = engine::Stage::getInstance().getTotalTime(); });
    lastTouchAt = engine::Stage::getInstance().getTotalTime();
    scheduleCallback(kHintTimer, [this](float) { showGestureIfIdle(); }, 0.25f);
    // The clock stood still while the game was out of view: a child coming back sees the spa as left,
    // and gets the whole wait before a gesture again.
    engine::Notifications::getInstance().addObserverFunction(
        this, [this](engine::Ref*) { endGesture(); }, GameApplication::kBackInViewNotification);
}

void Spa::showGestureIfIdle() {
    const double now = engine::Stage::getInstance().getTotalTime();
    if (hintSprite || isToolHeld || now - lastTouchAt < kHintAfterSeconds || openQuestion()) return;
    // After the last tool there is nothing more to show.
    if (stepCount >= kToolCount) return;
    const int tool = stepCount + 1;
    engine::Node* icon = toolShelf->getPage(tool - 1) ? toolShelf->getPage(tool - 1)->getChildByTag(400 + tool) : nullptr;
    if (!icon) return;
    const engine::Rect box = icon->getBoundingBox();
    const engine::Vec2 from = convertToNodeSpace(icon->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    const engine::Vec2 onDog = convertToNodeSpace(modelSprite->convertToWorldSpace({230, 380}));
    engine::Sprite* ghost = engine::Sprite::create(named("spa/icon_%i_2.png", tool));
    ghost->setPosition(from);
    ghost->setOpacity(kHintOpacity);
    addChild(ghost, 2);
    hintSprite = ghost;
    ghost->runAction(engine::Sequence::create(
        engine::MoveTo::create(kHintRiseSeconds, onDog), engine::MoveTo::create(kHintRubSeconds, onDog + engine::Vec2(70, -50)),
        engine::MoveTo::create(kHintRubSeconds, onDog + engine::Vec2(-60, 40)), engine::MoveTo::create(kHintRubSeconds, onDog),
        engine::CallFunc::create([this] { endGesture(); })));
}

void Spa::endGesture() {
    if (hintSprite) hintSprite->removeFromParent();
    hintSprite = nullptr;
    // The next showing waits as long again.
    lastTouchAt = engine::Stage::getInstance().getTotalTime();
}

void Spa::onExit() {
    idleLife.stop();
    engine::Notifications::getInstance().removeObserver(this, GameApplication::kBackInViewNotification);
    // A tool can still be in hand when the screen goes (the back key, then OK): its looping sound must
    // not play on over the next screen.
    if (loopEffectId != 0) {
        engine::Sound::getInstance().stopEffect(loopEffectId);
        loopEffectId = 0;
    }
    ParentScene::onExit();
}

void Spa::modelCloseEye(float /*elapsedSeconds*/) { idleLife.blink(); }

void Spa::modelOpenEye() { idleLife.openEyes(); }

void Spa::playTail(float /*elapsedSeconds*/) { idleLife.wagTail(); }

// Each pick-up makes a new picture; the one before goes from the scene, or a long play would pile up
// hidden pictures that are never shown again.
void Spa::setSelTool(engine::Sprite* tool) {
    if (tool == selTool.get()) return;
    engine::RefPtr<engine::Sprite> previous = selTool;
    selTool = tool;
    if (previous) previous->removeFromParent();
}

engine::ParticleSystem* Spa::addParticles(const char* file, engine::Vec2 at) {
    engine::ParticleSystem* particles = engine::ParticleSystem::create(file);
    if (!particles) return nullptr;
    addChild(particles, 0);
    particles->setPosition(at);
    return particles;
}

void Spa::removeParticles(engine::ParticleSystem*& particles) {
    if (particles) particles->removeFromParentAndCleanup(true);
    particles = nullptr;
}

void Spa::playLoopEffect(const char* file) {
    if (loopEffectId != 0) return;
    loopEffectId = engine::Sound::getInstance().playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

engine::Touch* Spa::holdTool(engine::Ref* sender, int& tool) {
    auto* icon = static_cast<engine::Node*>(sender);
    auto* touch = dynamic_cast<engine::Touch*>(icon->getUserObject());
    if (!touch) return nullptr;
    // The dog shuts its eyes while a tool is on it.
    isToolHeld = true;
    closeEyesSprite->setVisible(true);
    tool = icon->getTag() - 400;
    return touch;
}

void Spa::onToolTouchBegan(engine::Ref* sender) {
    endGesture();
    int n = 0;
    engine::Touch* touch = holdTool(sender, n);
    if (!touch) return;
    const engine::Vec2 location = touch->getLocation();
    setselToolIndex(n);

    engine::Sprite* tool = engine::Sprite::create(named("spa/icon_%i_2.png", n));
    setSelTool(tool);
    tool->setPosition(location);
    addChild(tool, 0);
    tool->setVisible(true);

    const engine::Vec2 world = convertToWorldSpace(location);
    switch (n) {
    case kShowerHead:
        holdShowerHead(tool, location);
        flush();
        reveal(waterScribble, waterName);
        stamp(waterScribble, world);
        removeParticles(showerParticle);
        showerParticle = addParticles("shower1.plist", location + kSprayOffset);
        break;
    case kShampoo:
        tool->setRotation(-45);  // tilted to pour, counter-clockwise
        flush();
        erase(waterScribble, waterName);
        stamp(waterScribble, world);
        reveal(showergelScribble, showergelName);
        stamp(showergelScribble, world);
        break;
    case kBathFlower:
        flush();
        erase(showergelScribble, showergelName);
        stamp(showergelScribble, world);
        reveal(bubblesScribble, bubblesName);
        stamp(bubblesScribble, world);
        break;
    case kRinse:
        holdShowerHead(tool, location);
        flush();
        erase(dirtyScribble, dirtyName);
        stamp(dirtyScribble, world + kRinseStampOffset);
        erase(bubblesScribble, bubblesName);
        stamp(bubblesScribble, world + kRinseStampOffset);
        if (waterScribble) {
            waterScribble->resetCanvas();
            waterScribble->setVisible(true);
        }
        reveal(waterScribble, waterName);
        stamp(waterScribble, world);
        removeParticles(showerParticle);
        showerParticle = addParticles("shower1.plist", location + kSprayOffset);
        break;
    case kTowel:
        flush();
        erase(waterScribble, waterName);
        stamp(waterScribble, world);
        break;
    case kDryer:
        removeParticles(dryerParticle);
        dryerParticle = addParticles("dryer.plist", location + kDryerNozzle);
        break;
    default:
        break;
    }
    if (const ToolSounds* sounds = soundsOf(n)) playEffect(sounds->pick);
}

void Spa::onToolTouchMoved(engine::Ref* sender) {
    int n = 0;
    engine::Touch* touch = holdTool(sender, n);
    if (!touch) return;
    const engine::Vec2 location = touch->getLocation();
    if (selTool) selTool->setPosition(location);

    const engine::Vec2 onDog = modelSprite->convertToNodeSpace(location);
    countCheckPoints(onDog);

    const engine::Vec2 current = convertToWorldSpace(touch->getLocation());
    const engine::Vec2 previous = convertToWorldSpace(touch->getPreviousLocation());
    auto stroke = [current, previous](ScribbleNode* coat, engine::Vec2 offset) {
        if (coat) coat->paint(current + offset, previous + offset);
    };
    switch (n) {
    case kShowerHead:
        if (selTool) holdShowerHead(selTool, location);
        if (showerParticle) showerParticle->setPosition(location + kSprayOffset);
        stroke(waterScribble, kStrokeOffset);
        break;
    case kShampoo:
        stroke(waterScribble, kStrokeOffset);
        stroke(showergelScribble, kStrokeOffset);
        break;
    case kBathFlower:
        stroke(showergelScribble, engine::Vec2());
        stroke(bubblesScribble, engine::Vec2());
        break;
    case kRinse:
        if (selTool) holdShowerHead(selTool, location);
        stroke(bubblesScribble, kStrokeOffset);
        stroke(dirtyScribble, kStrokeOffset);
        stroke(waterScribble, kStrokeOffset);
        if (showerParticle) showerParticle->setPosition(location + kSprayOffset);
        break;
    case kTowel:
        // The towel is wide: it also dries the coat up and to the left of the finger.
        countCheckPoints(onDog + kTowelReach);
        stroke(waterScribble, engine::Vec2());
        break;
    case kDryer:
        if (dryerParticle) dryerParticle->setPosition(location + kDryerNozzle);
        break;
    case kColourSpray:
        sprayPerfume(onDog);
        if (perfumeParticle) perfumeParticle->setPosition(location + kPerfumeOffset);
        break;
    default:
        break;
    }
    if (const ToolSounds* sounds = soundsOf(n); sounds && sounds->use) playLoopEffect(sounds->use);
}

void Spa::onToolTouchEnded(engine::Ref* /*sender*/) {
    isToolHeld = false;
    closeEyesSprite->setVisible(false);
    if (selTool) selTool->setVisible(false);
    if (loopEffectId != 0) {
        engine::Sound::getInstance().stopEffect(loopEffectId);
        loopEffectId = 0;
    }

    const int n = getselToolIndex();
    const bool done = isStepDone();
    switch (n) {
    case kShowerHead:
        removeParticles(showerParticle);
        if (done) {
            showFullLayer(waterScribble, waterName);
            modelSprite->setTexture(named("spa/model_wet_%i.png", modelId()));
            showTailCoat(kTailWater, true);
        }
        break;
    case kShampoo:
        if (done && waterScribble) waterScribble->setVisible(false);
        if (done) {
            showTailCoat(kTailWater, false);
            showTailCoat(kTailGel, true);
        }
        break;
    case kBathFlower:
        if (done) {
            if (waterScribble) waterScribble->setVisible(false);
            if (showergelScribble) showergelScribble->setVisible(false);
            showTailCoat(kTailGel, false);
            showTailCoat(kTailFoam, true);
        }
        break;
    case kRinse:
        removeParticles(showerParticle);
        if (done) {
            if (dirtyScribble) dirtyScribble->setVisible(false);
            if (bubblesScribble) bubblesScribble->setVisible(false);
            showFullLayer(waterScribble, waterName);
            fadeInWater();
            showTailCoat(kTailDirt, false);
            showTailCoat(kTailFoam, false);
            showTailCoat(kTailWater, true);
        }
        break;
    case kTowel:
        if (done && waterScribble) waterScribble->setVisible(false);
        if (done) showTailCoat(kTailWater, false);
        break;
    case kDryer:
        removeParticles(dryerParticle);
        if (done) modelSprite->setTexture(named("common/model_%i.png", modelId()));
        playEffect("hairdry_use_end.mp3");
        break;
    case kColourSpray:
        // The perfume puff stays in the scene for the next spray.
        if (done) spaOver();
        break;
    default:
        break;
    }
    keepCoatCopies();
    finishRelease();
}

bool Spa::isStepDone() const { return checkCount > kCheckPointsPerStep - 1; }

void Spa::countCheckPoints(engine::Vec2 onDog) {
    for (int k = 1; k <= kCheckPointCount; ++k) {
        engine::Node* point = modelSprite->getChildByTag(450 + k);
        if (!point || point->getUserData() || !point->getBoundingBox().containsPoint(onDog)) continue;
        ++checkCount;
        point->setUserData(&kTouchedMark);
    }
}

void Spa::finishRelease() {
    if (isStepDone()) {
        ++stepCount;
        checkCount = 0;
        for (int k = 1; k <= kCheckPointCount; ++k) {
            if (engine::Node* point = modelSprite->getChildByTag(450 + k)) point->setUserData(nullptr);
        }
    }
    playEffect("animal_dog4_tavo.mp3");
    // After the last tool there is no page of that index, and the shelf stays on the spray.
    toolShelf->scrollToPage(stepCount);
}

void Spa::sprayPerfume(engine::Vec2 onDog) {
    for (int k = 1; k <= kCheckPointCount; ++k) {
        engine::Node* point = modelSprite->getChildByTag(450 + k);
        if (!point || isSprayBusy || !point->getBoundingBox().containsPoint(onDog)) continue;
        isSprayBusy = true;
        playEffect("colorspray_use.mp3");
        if (!perfumeParticle) {
            perfumeParticle = addParticles("perfume.plist", engine::Vec2());
        } else {
            perfumeParticle->resetSystem();
        }
        runAction(engine::Sequence::create(engine::Delay::create(kPuffCoolDownSeconds),
                                           engine::CallFunc::create(this, &Spa::stopAnimation)));
    }
}

void Spa::stopAnimation() { isSprayBusy = false; }

void Spa::spaOver() {
    if (engine::Node* bar = getChildByTag(kTagRightBar)) {
        engine::Node* next = bar->getChildByTag(kTagNext);
        // The way on beats like a heart, unless the player wished for less motion.
        if (next && !engine::Stage::getInstance().isReducedMotion()) {
            next->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(kPulseSeconds, 1.1f), engine::ScaleTo::create(kPulseSeconds, 1.0f),
                engine::ScaleTo::create(kPulseSeconds, 1.05f), engine::ScaleTo::create(kPulseSeconds, 1.0f))));
        }
    }
    if (engine::ParticleSystem* stars = engine::ParticleSystem::create("stars_flashing.plist")) {
        VisibleRect::setPosition(stars, engine::Vec2(320, 480));
        stars->setAutoRemoveOnFinish(true);
        addChild(stars, 0);
    }
}

void Spa::reveal(ScribbleNode* coat, const std::string& target) {
    if (!coat) return;
    coat->useTarget(target);
    coat->useBrush(brushName, Scribble::ePaint);
}

void Spa::erase(ScribbleNode* coat, const std::string& target) {
    if (!coat) return;
    coat->useTarget(target);
    coat->useBrush(brushName, Scribble::eErase);
}

void Spa::stamp(ScribbleNode* coat, engine::Vec2 world) {
    if (coat) coat->paint(world);
}

// The layer's own picture as the brush, stamped once on the canvas centre: all of it shows.
void Spa::showFullLayer(ScribbleNode* coat, const std::string& target) {
    if (!coat) return;
    coat->useTarget(target);
    coat->useBrush(target, Scribble::ePaint);
    coat->paint(coat->convertToWorldSpace(engine::Vec2()));
}

// A fade from the opacity the layer has would start at full opacity and show nothing; the rinse
// water starts transparent and comes in over a second, through the canvas it is drawn with.
void Spa::fadeInWater() {
    if (!waterScribble) return;
    waterScribble->setVisible(true);
    waterScribble->setCascadeOpacityEnabled(true);
    if (waterScribble->getCanvas()) waterScribble->getCanvas()->setCascadeOpacityEnabled(true);
    waterScribble->setOpacity(0);
    waterScribble->runAction(engine::FadeIn::create(kRinseFadeSeconds));
}

void Spa::holdShowerHead(engine::Sprite* tool, engine::Vec2 location) {
    // Held by the handle, the head up and to the left of the finger.
    tool->setAnchorPoint(engine::Vec2(0.1f, 0.8f));
    tool->setPosition(location + kShowerHeadOffset);
}

void Spa::backAction() { openDialog(DialogLayer::kChooseAnother); }

// The grooming is not handed on: the dress-up screen draws the dog from its own pictures.
void Spa::nextAction() { ControlManager::getInstance()->goDress(); }

void Spa::resetAction() {
    playEffect("select_filtericon1.mp3");
    openDialog(DialogLayer::kReset);
}

void Spa::dialogOk(int type) {
    if (type == DialogLayer::kChooseAnother) {
        ControlManager::getInstance()->rtnSelect();
    } else {
        ControlManager::getInstance()->goSpa();
    }
}

// The shelf's next tool; once the dog is groomed, the way on to dress-up.
engine::Node* Spa::getMainAction() const {
    if (stepCount >= kToolCount) return findDescendant(kTagNext);
    return findDescendant(400 + stepCount + 1);
}

// A held tool goes over the whole coat in rows from the head down, through every spot the step counts,
// as a child's finger scrubbing back and forth would; past the coat's sides so no spot is only grazed.
std::vector<engine::Vec2> Spa::getPathWhileHeld(engine::Node* button) const {
    if (!button || button->getTag() <= 400 || button->getTag() > 400 + kToolCount || !modelSprite) return {};
    constexpr float kPastTheSides = 60;  // design units beyond the outer spots
    std::vector<engine::Vec2> spots;
    for (int k = 1; k <= kCheckPointCount; ++k) {
        if (engine::Node* spot = modelSprite->getChildByTag(450 + k)) spots.push_back(spot->getPosition());
    }
    if (spots.empty()) return {};
    float left = spots.front().x, right = spots.front().x;
    std::vector<float> rows;
    for (const engine::Vec2& spot : spots) {
        left = std::min(left, spot.x);
        right = std::max(right, spot.x);
        if (std::find(rows.begin(), rows.end(), spot.y) == rows.end()) rows.push_back(spot.y);
    }
    std::sort(rows.begin(), rows.end(), std::greater<float>());
    // A row between each two and one beyond the first and last, so the brush leaves no stripe unwashed.
    if (rows.size() > 1) {
        const float spacing = (rows.front() - rows.back()) / static_cast<float>(rows.size() - 1);
        std::vector<float> close;
        for (float y = rows.front() + spacing / 2; y >= rows.back() - spacing / 2 - 1; y -= spacing / 2) close.push_back(y);
        rows.swap(close);
    }
    std::vector<engine::Vec2> path;
    bool rightwards = true;
    for (float y : rows) {
        const float from = rightwards ? left - kPastTheSides : right + kPastTheSides;
        const float to = rightwards ? right + kPastTheSides : left - kPastTheSides;
        path.push_back(modelSprite->convertToWorldSpace({from, y}));
        path.push_back(modelSprite->convertToWorldSpace({to, y}));
        rightwards = !rightwards;
    }
    return path;
}

void Spa::onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* /*event*/) {
    if (keyCode == engine::KeyCode::Back) backAction();
}
