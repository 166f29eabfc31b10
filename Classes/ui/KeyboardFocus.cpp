#include "ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "VisibleRect.h"
#include "engine/base/Create.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyboardListener.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/ScrollArea.h"
#include "scenes/ParentScene.h"
#include "ui/ParentLayer.h"
#include "ui/TouchSprite.h"

namespace {

constexpr int kRingZOrder = 100000;  // above the questions and the notices
constexpr float kRingMargin = 8;     // design units round the button
constexpr float kRingWidth = 6;      // the bright line; a dark one of the same width lies outside it
const engine::Color4B kRingColour{255, 214, 0, 255};     // a warm yellow on every background
const engine::Color4B kRingOutline{40, 24, 70, 255};      // the art's deep outline, for the pale ones
// Buttons whose centres lie closer than this in height are one row of the reading order.
constexpr float kRowTolerance = 40;

bool inUse = false;

engine::Rect worldBounds(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent) return box;
    const engine::Vec2 a = parent->convertToWorldSpace({box.getMinX(), box.getMinY()});
    const engine::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Rect box = worldBounds(node);
    return {box.getMidX(), box.getMidY()};
}

bool isVisibleChain(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool isPressable(const engine::Node* node) {
    if (const auto* button = dynamic_cast<const engine::Button*>(node)) return button->isTouchEnabled();
    if (dynamic_cast<const engine::MenuItemImage*>(node)) {
        const auto* menu = dynamic_cast<const engine::Menu*>(node->getParent());
        return !menu || menu->isEnabled();
    }
    return dynamic_cast<const TouchSprite*>(node) != nullptr;
}

// The page of a shelf that holds `node`: another page the child may swipe to (shelf set), the page in
// view or on its way into view (current), or a page the child cannot turn to (index -2).
struct OtherPage {
    engine::PagedView* shelf = nullptr;
    int index = -1;
    bool current = false;
};

OtherPage otherPageOf(const engine::Node* node) {
    std::vector<const engine::Node*> below;  // the node and its ancestors under the shelf
    for (const engine::Node* at = node; at; at = at->getParent()) {
        auto* shelf = dynamic_cast<engine::PagedView*>(const_cast<engine::Node*>(at));
        if (!shelf) {
            below.push_back(at);
            continue;
        }
        for (int index = 0; index < static_cast<int>(shelf->getPageCount()); ++index) {
            const engine::Node* page = shelf->getPage(index);
            if (std::find(below.begin(), below.end(), page) == below.end()) continue;
            if (index == shelf->getCurrentPageIndex()) return {nullptr, index, true};
            if (shelf->isTouchEnabled()) return {shelf, index};
            return {nullptr, -2};  // a page the child cannot turn to: not reachable
        }
        return {};
    }
    return {};
}

// Whether a child could press `node` now, or after turning a shelf's page.
bool isReachable(const engine::Node* node) {
    if (!isPressable(node) || !isVisibleChain(node)) return false;
    const OtherPage page = otherPageOf(node);
    if (page.index == -2) return false;
    // Another page is reached by turning to it; the page turning into view is as good as there.
    if (page.shelf || page.current) return true;
    const engine::Vec2 centre = centreOf(node);
    const engine::Size design = VisibleRect::getRealDesignSize();
    if (centre.x < 0 || centre.y < 0 || centre.x > design.width || centre.y > design.height) return false;
    return engine::ScrollArea::isTouchableAt(node, centre);
}

// In drawing order: a node's children below zero, the node, the others (each by z-order, then as added).
void collect(engine::Node* node, std::vector<engine::Node*>& found) {
    if (!node->isVisible()) return;
    std::vector<engine::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(),
                     [](const engine::Node* a, const engine::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    size_t next = 0;
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next) collect(children[next], found);
    if (isReachable(node)) found.push_back(node);
    for (; next < children.size(); ++next) collect(children[next], found);
}

// A button under another on the same spot (the folded list's entries under the list button) cannot be
// seen or pressed: the one drawn on top stays.
void dropCovered(std::vector<engine::Node*>& drawn) {
    constexpr float kSameSpot = 4;  // design units
    std::vector<engine::Node*> kept;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const engine::Vec2 at = centreOf(drawn[i]);
        bool covered = false;
        for (size_t j = i + 1; j < drawn.size() && !covered; ++j) {
            const engine::Vec2 other = centreOf(drawn[j]);
            covered = std::fabs(at.x - other.x) < kSameSpot && std::fabs(at.y - other.y) < kSameSpot;
        }
        if (!covered) kept.push_back(drawn[i]);
    }
    drawn.swap(kept);
}

// The layer over the screen that takes every touch (a question, the grown-ups' check, a picker), the last
// one opened; nullptr when the screen is free.
engine::Node* openLayerIn(engine::Node* node) {
    engine::Node* open = nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* layer = dynamic_cast<ParentLayer*>(child); layer && layer->isBlockingTouches()) open = layer;
        if (engine::Node* inner = openLayerIn(child)) open = inner;
    }
    return open;
}

}  // namespace

KeyboardFocus* KeyboardFocus::create(ParentScene* screen) {
    return engine::createWith(new KeyboardFocus(), &KeyboardFocus::initFor, screen);
}

bool KeyboardFocus::isScanning() { return engine::Stage::getInstance().isFocusScanning(); }
bool KeyboardFocus::isInUse() { return inUse || isScanning(); }
void KeyboardFocus::forgetUse() { inUse = false; }

bool KeyboardFocus::initFor(ParentScene* owner) {
    if (!owner || !engine::Node::init()) return false;
    screen = owner;
    owner->addChild(this, kRingZOrder);
    // Two frames: the bright line and a dark one outside it, four bars each.
    for (int part = 0; part < 8; ++part) {
        engine::ColorLayer* bar = engine::ColorLayer::create(part < 4 ? kRingOutline : kRingColour, 1, 1);
        bar->setVisible(false);
        addChild(bar);
        ringParts.push_back(bar);
    }
    engine::KeyboardListener* keys = engine::KeyboardListener::create();
    keys->onKeyPressed = [this](engine::KeyCode code, engine::Event*) { keyPressed(code); };
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) { keyReleased(code); };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void KeyboardFocus::onEnter() {
    engine::Node::onEnter();
    touchPhasesSeen = engine::Stage::getInstance().getEventDispatcher().getTouchPhaseCount();
    schedule(&KeyboardFocus::tick);
}

void KeyboardFocus::onExit() {
    unschedule(&KeyboardFocus::tick);
    if (pressing) pressUp();
    engine::Node::onExit();
}

std::vector<engine::Node*> KeyboardFocus::reachableButtons() const {
    engine::Node* root = screen;
    while (root->getParent()) root = root->getParent();
    std::vector<engine::Node*> buttons;
    if (engine::Node* open = openLayerIn(root)) {
        collect(open, buttons);
    } else {
        collect(root, buttons);
    }
    dropCovered(buttons);
    // Reading order: rows from the top, left to right in a row; a page further on reads after.
    std::vector<std::pair<engine::Node*, engine::Vec2>> placed;
    for (engine::Node* button : buttons) placed.emplace_back(button, centreOf(button));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (std::fabs(a.second.y - b.second.y) > kRowTolerance) return a.second.y > b.second.y;
        return a.second.x < b.second.x;
    });
    buttons.clear();
    for (const auto& entry : placed) buttons.push_back(entry.first);
    return buttons;
}

engine::Rect KeyboardFocus::getRingRect() const {
    if (!focused) return {};
    const engine::Rect box = worldBounds(focused.get());
    return {box.getMinX() - kRingMargin, box.getMinY() - kRingMargin, box.size.width + 2 * kRingMargin,
            box.size.height + 2 * kRingMargin};
}

engine::Node* KeyboardFocus::mainActionNow() const {
    engine::Node* root = screen;
    while (root->getParent()) root = root->getParent();
    if (auto* open = dynamic_cast<ParentLayer*>(openLayerIn(root))) return open->getMainAction();
    return screen->getMainAction();
}

engine::Node* KeyboardFocus::currentOrMainAction(const std::vector<engine::Node*>& buttons) const {
    const auto holds = [&buttons](engine::Node* node) {
        return node && std::find(buttons.begin(), buttons.end(), node) != buttons.end();
    };
    if (holds(focused.get())) return focused.get();
    if (engine::Node* main = mainActionNow(); holds(main)) return main;
    return buttons.empty() ? nullptr : buttons.front();
}

void KeyboardFocus::keyPressed(engine::KeyCode code) {
    switch (code) {
        case engine::KeyCode::Tab:
        case engine::KeyCode::Right:
        case engine::KeyCode::Down: move(+1); break;
        case engine::KeyCode::BackTab:
        case engine::KeyCode::Left:
        case engine::KeyCode::Up: move(-1); break;
        case engine::KeyCode::Enter:
        case engine::KeyCode::Space: pressDown(); break;
        default: break;
    }
}

void KeyboardFocus::keyReleased(engine::KeyCode code) {
    if (code != engine::KeyCode::Enter && code != engine::KeyCode::Space) return;
    // A switch is pressed, not held: scanning, one press takes a tool once over its whole way.
    if (isScanning() && !path.empty()) return;
    pressUp();
}

void KeyboardFocus::move(int step) {
    inUse = true;
    if (pressing) return;  // a held tool finishes its way first
    const std::vector<engine::Node*> buttons = reachableButtons();
    if (buttons.empty()) return;
    engine::Node* from = currentOrMainAction(buttons);
    // The first key shows the ring where it starts, on the main action, without moving it.
    if (!focused || from != focused.get()) {
        focus(from);
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), from) - buttons.begin();
    const auto count = static_cast<long>(buttons.size());
    focus(buttons[static_cast<size_t>(((at + step) % count + count) % count)]);
}

void KeyboardFocus::focus(engine::Node* node) {
    focused = node;
    scanClock = 0;
    if (node) {
        const OtherPage page = otherPageOf(node);
        if (page.shelf) page.shelf->scrollToPage(page.index);
    }
    placeRing();
}

void KeyboardFocus::pressDown() {
    inUse = true;
    if (pressing) return;
    const std::vector<engine::Node*> buttons = reachableButtons();
    engine::Node* target = currentOrMainAction(buttons);
    if (!target) return;
    if (target != focused.get()) focus(target);
    // A button on a page still turning waits until it is in view.
    if (otherPageOf(target).shelf) return;
    pressing = true;
    pressAt = centreOf(target);
    path = screen->getPathWhileHeld(target);
    pathLeg = 0;
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    dispatcher.dispatchTouchBegan(kKeyTouchId, pressAt);
    touchPhasesSeen = dispatcher.getTouchPhaseCount();
}

void KeyboardFocus::pressUp() {
    if (!pressing) return;
    pressing = false;
    path.clear();
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    dispatcher.dispatchTouchEnded(kKeyTouchId, pressAt);
    touchPhasesSeen = dispatcher.getTouchPhaseCount();
    placeRing();
}

void KeyboardFocus::tick(float seconds) {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    // A finger on the screen puts the keys aside until the next one.
    if (dispatcher.getTouchPhaseCount() != touchPhasesSeen) {
        touchPhasesSeen = dispatcher.getTouchPhaseCount();
        if (!pressing && !isScanning()) inUse = false;
    }
    if (pressing && pathLeg < path.size()) {
        // Along the path at an even speed; it goes back and forth over it for as long as Space is held.
        float travel = kPathSpeed * seconds;
        while (travel > 0 && pathLeg < path.size()) {
            const engine::Vec2 toward = path[pathLeg] - pressAt;
            const float left = std::sqrt(toward.x * toward.x + toward.y * toward.y);
            if (left <= travel) {
                pressAt = path[pathLeg];
                travel -= left;
                ++pathLeg;
                if (pathLeg == path.size()) {
                    if (isScanning()) {
                        dispatcher.dispatchTouchMoved(kKeyTouchId, pressAt);
                        pressUp();
                        return;
                    }
                    std::reverse(path.begin(), path.end());
                    pathLeg = 1;
                }
            } else {
                pressAt = pressAt + toward * (travel / left);
                travel = 0;
            }
        }
        dispatcher.dispatchTouchMoved(kKeyTouchId, pressAt);
        touchPhasesSeen = dispatcher.getTouchPhaseCount();
    }
    if (isScanning() && !pressing) {
        scanClock += seconds;
        if (scanClock >= kScanSeconds) move(+1);
    }
    placeRing();
}

void KeyboardFocus::placeRing() {
    bool shown = isInUse() && !pressing;
    if (shown) {
        // A button the screen let go of, or hid (a spa step done, a question closed), hands the ring on to
        // the screen's main action.
        // The screen's next step (the next tool, the way on once the spa is done) takes the ring to it.
        const std::vector<engine::Node*> buttons = reachableButtons();
        engine::Node* main = mainActionNow();
        const bool mainReachable = main && std::find(buttons.begin(), buttons.end(), main) != buttons.end();
        if (main != mainAction.get()) {
            if (mainReachable) {
                mainAction = main;
                focused = main;
            } else if (main) {
                // Still on its way (the shelf turning to it): the ring waits for it rather than jump away.
                for (engine::ColorLayer* part : ringParts) part->setVisible(false);
                return;
            } else {
                mainAction = nullptr;
            }
        }
        engine::Node* holder = currentOrMainAction(buttons);
        if (holder != focused.get()) focused = holder;
        shown = holder != nullptr;
    }
    for (engine::ColorLayer* part : ringParts) part->setVisible(shown);
    if (!shown) return;
    const engine::Rect ring = getRingRect();
    const engine::Vec2 origin = convertToNodeSpace({ring.getMinX(), ring.getMinY()});
    const float w = ring.size.width, h = ring.size.height;
    // Outline bars a width outside the bright ones.
    for (int frame = 0; frame < 2; ++frame) {
        const float out = frame == 0 ? kRingWidth : 0;
        const float x = origin.x - out, y = origin.y - out, fw = w + 2 * out, fh = h + 2 * out;
        const float t = kRingWidth + (frame == 0 ? 0 : 0);
        engine::ColorLayer** bars = &ringParts[static_cast<size_t>(frame * 4)];
        bars[0]->setPosition(x, y);
        bars[0]->setContentSize({fw, t});
        bars[1]->setPosition(x, y + fh - t);
        bars[1]->setContentSize({fw, t});
        bars[2]->setPosition(x, y);
        bars[2]->setContentSize({t, fh});
        bars[3]->setPosition(x + fw - t, y);
        bars[3]->setContentSize({t, fh});
    }
}
