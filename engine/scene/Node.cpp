/*
 * Keeps the scene tree: each node holds its children sorted by z order and points back to its
 * parent without retaining it. Transforms are cached per node and multiplied up the tree, while
 * opacity and colour are pushed down it whenever they change. The running flag, switched by
 * onEnter and onExit, decides whether a change asks for a redraw and whether timers and actions go
 * on. Those live in the stage's scheduler and action manager, filed under the node, so the
 * destructor has to remove them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Notifications.h"
#include "engine/events/Touch.h"
#include "engine/render/Program.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {
// Shares one key space with scheduleCallback, so a callback scheduled under this same key meets
// the one of scheduleUpdate.
const std::string kUpdateKey = "update";
long liveNodes = 0;  // main-thread only, like the nodes counted
}  // namespace

Node::Node() { ++liveNodes; }

long Node::getLiveCount() { return liveNodes; }

Node* Node::create() {
    return createWith(new Node(), &Node::init);
}

Node::~Node() {
    --liveNodes;
    Stage& stage = Stage::getInstance();
    // These services know the node by its address, and the update callback captures a plain this,
    // so the entries must go before the memory does.
    stage.getScheduler().unscheduleAllForTarget(this);
    stage.getActionManager().removeAllActionsFromTarget(this);
    stage.getEventDispatcher().removeEventListenersForTarget(this);
    Notifications::getInstance().removeAllObservers(this);
    for (Node* child : children) {
        // A child that someone else still retains outlives this node, so its parent pointer is
        // cleared before the reference taken in addChild is given up.
        child->parent = nullptr;
        child->release();
    }
    for (const auto& component : components) component->owner = nullptr;
}

bool Node::init() { return true; }

void Node::addComponent(Component* component) {
    PAW_ASSERT(component, "addComponent with a null component");
    if (!component) return;
    PAW_ASSERT(!component->owner, "component is already attached to a node");
    // Repeats the assert's condition, so that where an assert does not stop the program the call
    // does nothing and a component never gets two owners.
    if (component->owner) return;
    component->owner = this;
    components.emplace_back(component);
}

void Node::removeComponent(Component* component) {
    if (!component || component->owner != this) return;
    // Cleared before the erase, which drops the node's reference and may destroy the component.
    component->owner = nullptr;
    std::erase_if(components, [component](const RefPtr<Component>& held) { return held.get() == component; });
}

// --- transform ---

void Node::setPosition(Vec2 newPosition) {
    // An unchanged value returns early here and in the setters below, so setting the same thing
    // every frame causes neither a redraw nor a new transform.
    if (newPosition == position) return;
    position = newPosition;
    redrawIfShown();
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == anchorPoint) return;
    anchorPoint = anchor;
    redrawIfShown();
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    if (size == contentSize) return;
    contentSize = size;
    redrawIfShown();
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (scaleX == scale && scaleY == scale) return;
    scaleX = scaleY = scale;
    redrawIfShown();
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    if (scaleX == scale) return;
    scaleX = scale;
    redrawIfShown();
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    if (scaleY == scale) return;
    scaleY = scale;
    redrawIfShown();
    markTransformDirty();
}

float Node::getScale() const {
    PAW_ASSERT(scaleX == scaleY, "getScale with different x and y scales");
    return scaleX;
}

void Node::setRotation(float degreesClockwise) {
    if (rotation == degreesClockwise) return;
    rotation = degreesClockwise;
    redrawIfShown();
    markTransformDirty();
}

// Rebuilt only when a setter has marked it dirty. The step added last acts first on a point: shift
// by the anchor, scale, rotate, then move to the position. With position (100, 50), anchor (10,
// 10) in points and scale 2, the point (10, 10) lands on (100, 50), and (0, 0) becomes (-10, -10),
// then (-20, -20), then (80, 30).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty) {
        Vec2 anchor = getAnchorPointInPoints();
        AffineTransform t = AffineTransform::translation(position.x, position.y);
        if (rotation != 0) t = t.after(AffineTransform::rotation(rotation));
        if (scaleX != 1 || scaleY != 1) t = t.after(AffineTransform::scaling(scaleX, scaleY));
        if (anchor.x != 0 || anchor.y != 0) t = t.after(AffineTransform::translation(-anchor.x, -anchor.y));
        nodeToParent = t;
        transformDirty = false;
    }
    return nodeToParent;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs to the root; each parent's transform acts after all those below it.
    for (const Node* p = parent; p; p = p->parent) t = p->getNodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    PAW_ASSERT(touch, "touch must not be null");
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize.width, contentSize.height));
}

// Compares in the parent's space, where the bounding box lives; a node without a parent takes the
// world point as it is. A node without area is never hit, and visibility plays no part.
bool Node::hitTest(Vec2 worldPoint) const {
    if (contentSize.width <= 0 || contentSize.height <= 0) return false;
    Vec2 inParent = parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
    return getBoundingBox().containsPoint(inParent);
}

// --- look ---

void Node::setVisible(bool shown) {
    if (visible == shown) return;
    visible = shown;
    // A blinking eye redraws the eye, not the screen.
    if (children.empty() && drawsOnlyInsideItsContent()) {
        redrawContentAreaIfShown();
    } else {
        redrawIfShown();
    }
}

void Node::redrawIfShown() const {
    // A node off the stage shows nothing, so changing it costs no frame. For this reason onEnter
    // sets running before it calls this, and onExit calls this before clearing running.
    if (running) Stage::getInstance().setNeedsRedraw();
}

void Node::redrawContentAreaIfShown() const {
    if (!running) return;
    Stage::getInstance().setNeedsRedraw(getNodeToWorldTransform().apply(Rect(0, 0, contentSize.width, contentSize.height)));
}

void Node::setOpacity(uint8_t opacity) {
    realOpacity = opacity;
    updateDisplayedOpacity();
}

void Node::setColor(Color3B color) {
    realColor = color;
    updateDisplayedColor();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity = enabled;
    // The flag concerns only what the children inherit; the node's own displayed opacity stays as
    // it is.
    for (Node* child : children) child->updateDisplayedOpacity();
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor = enabled;
    for (Node* child : children) child->updateDisplayedColor();
}

// Multiplies the node's own opacity by the parent's displayed one, 255 standing for 1; adding 127
// rounds to the nearest. Own 128 under 128 gives (16384 + 127) / 255 = 64, and own 255 under 200
// gives exactly 200. Without a parent, or with cascading off there, the own value comes out
// unchanged.
void Node::updateDisplayedOpacity() {
    unsigned parentOpacity = parent && parent->cascadeOpacity ? parent->displayedOpacity : 255;
    const auto opacity = static_cast<uint8_t>((realOpacity * parentOpacity + 127) / 255);
    if (opacity != displayedOpacity) redrawIfShown();
    // Stored before the children are visited, because each child reads it from its parent.
    displayedOpacity = opacity;
    for (Node* child : children) child->updateDisplayedOpacity();
}

void Node::updateDisplayedColor() {
    Color3B parentColor = parent && parent->cascadeColor ? parent->displayedColor : Color3B::white();
    // The same rounding for each colour channel: 200 under 128 gives (25600 + 127) / 255 = 100.
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    const Color3B color{mix(realColor.r, parentColor.r), mix(realColor.g, parentColor.g), mix(realColor.b, parentColor.b)};
    if (color != displayedColor) redrawIfShown();
    displayedColor = color;
    for (Node* child : children) child->updateDisplayedColor();
}

// --- children ---

void Node::insertChild(Node* child) {
    // Finds the place after all children of equal z, so equals keep the order they were added in:
    // a new 0 among 0, 0, 5 goes to index 2. The search needs a sorted list and the child's
    // localZOrder already set.
    auto at = std::upper_bound(children.begin(), children.end(), child->localZOrder,
                               [](int z, const Node* other) { return z < other->localZOrder; });
    children.insert(at, child);
}

void Node::addChild(Node* child) {
    PAW_ASSERT(child, "addChild with a null child");
    if (!child) return;
    addChild(child, child->localZOrder, child->tag);
}

void Node::addChild(Node* child, int z) {
    PAW_ASSERT(child, "addChild with a null child");
    if (!child) return;
    addChild(child, z, child->tag);
}

void Node::addChild(Node* child, int z, int childTag) {
    PAW_ASSERT(child, "addChild with a null child");
    PAW_ASSERT(!child || !child->parent, "child already has a parent");
    PAW_ASSERT(child != this, "a node cannot be its own child");
    // The asserts' conditions once more, so that a bad call changes nothing where asserts do not
    // stop the program.
    if (!child || child->parent || child == this) return;
    // The parent's reference, given back in removeChild or the destructor. The z order must be set
    // before insertChild sorts by it, and the parent before the displayed values are worked out
    // from it.
    child->retain();
    child->localZOrder = z;
    child->tag = childTag;
    child->parent = this;
    insertChild(child);
    child->updateDisplayedOpacity();
    child->updateDisplayedColor();
    // Last, so the hooks find the child fully attached. Under a parent that is not running, the
    // child waits for the parent's own onEnter.
    if (running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent != this) return;
    // The hooks run while the child still has its parent, so they can use the tree above it.
    // Without cleanup, the actions and timers are only paused by onExit and go on when the child
    // is added again.
    if (child->running) child->onExit();
    if (cleanupChild) child->cleanup();
    // The hooks above may already have taken the child off.
    auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) return;
    children.erase(found);
    child->parent = nullptr;
    // With no parent any more, the displayed values fall back to the child's own.
    child->updateDisplayedOpacity();
    child->updateDisplayedColor();
    // Last, since this may delete the child.
    child->release();
}

void Node::removeChildByTag(int childTag, bool cleanupChild) {
    if (Node* child = getChildByTag(childTag)) removeChild(child, cleanupChild);
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
    if (parent) parent->removeChild(this, cleanupNode);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // Looks at the list afresh in each round, because the hooks run by removeChild may change it.
    while (!children.empty()) {
        size_t before = children.size();
        removeChild(children.back(), cleanupChildren);
        if (children.size() == before) break;  // an override refused; do not spin
    }
}

Node* Node::getChildByTag(int childTag) const {
    // Among children with the same tag the first in z order is found.
    auto found = std::find_if(children.begin(), children.end(), [childTag](const Node* c) { return c->tag == childTag; });
    return found == children.end() ? nullptr : *found;
}

Node* Node::getChildByName(const std::string& childName) const {
    auto found = std::find_if(children.begin(), children.end(), [&](const Node* c) { return c->name == childName; });
    return found == children.end() ? nullptr : *found;
}

void Node::setLocalZOrder(int z) {
    // Without a parent the value is only stored; addChild without a z uses it later.
    if (!parent) {
        localZOrder = z;
        return;
    }
    auto& siblings = parent->children;
    // Taken out before the value changes, so the list stays sorted for insertChild's search. The
    // node comes back behind its equals even when z is the same: with A, B, C all at 0, setting A
    // to 0 gives B, C, A.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    localZOrder = z;
    parent->insertChild(this);
    redrawIfShown();
}

// --- life on the stage ---

void Node::onEnter() {
    running = true;
    redrawIfShown();
    // cleanup drops the timer but keeps updatesItself, so a node that was cleaned up and added
    // again gets its update back here.
    if (updatesItself && !isCallbackScheduled(kUpdateKey)) scheduleUpdate();
    Stage& stage = Stage::getInstance();
    stage.getScheduler().resumeTarget(this);
    stage.getActionManager().resumeTarget(this);
    // The hooks may add or remove children, which would upset a loop over the list itself. The
    // copy also retains them, so none is deleted midway; the test below skips those that have left
    // or have already entered.
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (Node* child : snapshot) {
        if (child->parent == this && !child->running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (Node* child : snapshot) {
        if (child->parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    redrawIfShown();
    running = false;
    Stage& stage = Stage::getInstance();
    stage.getScheduler().pauseTarget(this);
    stage.getActionManager().pauseTarget(this);
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (Node* child : snapshot) {
        if (child->parent == this && child->running) child->onExit();
    }
}

void Node::cleanup() {
    // Removes for good what onExit only pauses, here and then in the whole subtree.
    stopAllActions();
    Stage::getInstance().getScheduler().unscheduleAllForTarget(this);  // keeps updatesItself
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (Node* child : snapshot) child->cleanup();
}

// --- timers ---

void Node::scheduleCallback(const std::string& key, Scheduler::Callback callback, float interval, unsigned repeat,
                            float delay) {
    Stage::getInstance().getScheduler().schedule(this, key, std::move(callback), interval, repeat, delay);
}

void Node::unscheduleCallback(const std::string& key) { Stage::getInstance().getScheduler().unschedule(this, key); }

bool Node::isCallbackScheduled(const std::string& key) const {
    return Stage::getInstance().getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    // Cleared as well, or the next onEnter would schedule the update again.
    updatesItself = false;
    Stage::getInstance().getScheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    updatesItself = true;
    // The plain this is good for as long as the entry exists, because the destructor unschedules
    // everything for this node.
    scheduleCallback(kUpdateKey, [this](float dt) { update(dt); }, 0.0f);
}

void Node::unscheduleUpdate() {
    updatesItself = false;
    unscheduleCallback(kUpdateKey);
}

void Node::update(float) {}

// --- actions ---

Action* Node::runAction(Action* action) {
    PAW_ASSERT(action, "runAction with a null action");
    if (!action) return nullptr;
    // An action given to a node off the stage starts paused; resumeTarget in onEnter sets it
    // going.
    Stage::getInstance().getActionManager().addAction(action, this, !running);
    return action;
}

void Node::stopAllActions() { Stage::getInstance().getActionManager().removeAllActionsFromTarget(this); }

// Passes no target, unlike stopActionByTag, which names this node.
void Node::stopAction(Action* action) { Stage::getInstance().getActionManager().removeAction(action); }

void Node::stopActionByTag(int actionTag) { Stage::getInstance().getActionManager().removeActionByTag(actionTag, this); }

Action* Node::getActionByTag(int actionTag) const {
    return Stage::getInstance().getActionManager().getActionByTag(actionTag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Stage::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool) {
    // Returning here hides the whole subtree, not just this node.
    if (!visible) return;
    AffineTransform toWorld = parentToWorld.after(getNodeToParentTransform());
    // The children are sorted, so one index serves both loops: those with negative z are drawn
    // first and lie beneath, then the node itself, then the rest on top. With children at -1, 0
    // and 2 the order is -1, node, 0, 2.
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder < 0; ++i) children[i]->visit(renderer, toWorld, true);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld, true);
}

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::setProgram(Program* newProgram) {
    if (program.get() == newProgram) return;
    program = newProgram;
    redrawIfShown();
}

}  // namespace engine
