#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Action;
class Program;
class Renderer;
class Touch;

/// An element of the scene graph: a transform, children drawn in z-order, timers and actions that run
/// while it is on the stage. Children are retained by their parent. Design units, y up. Main-thread only.
class Node : public Ref {
public:
    static constexpr unsigned REPEAT_FOREVER = Scheduler::kRepeatForever;
    static constexpr int kInvalidTag = -1;

    /// A new empty node; autoreleased.
    static Node* create();
    ~Node() override;
    /// How many nodes exist right now, on the stage or not: the leak check of long runs reads it.
    static long getLiveCount();
    virtual bool init();

    // --- transform (design units; rotation in degrees, clockwise) ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position; }
    float getPositionX() const { return position.x; }
    float getPositionY() const { return position.y; }
    /// The point of the content (0..1 of its size) that sits at the position and that scale and
    /// rotation turn about. (0, 0) for a plain node.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchorPoint; }
    Vec2 getAnchorPointInPoints() const { return {anchorPoint.x * contentSize.width, anchorPoint.y * contentSize.height}; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    /// The x scale; asserts when the two scales differ.
    float getScale() const;
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation; }

    /// Content (0, 0, width, height) to parent space: translate to the position, rotate, scale, then
    /// put the anchor point on the origin.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The touch's location in this node's space (measured from the lower-left of its content).
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle as seen in the parent's space (the bounding box of the turned rectangle).
    Rect getBoundingBox() const;
    /// True when a touch at `worldPoint` falls on the node: inside or on the edge of its bounding box.
    /// A node without a size is never hit, so a button whose picture failed to load is not an invisible
    /// spot that still answers taps.
    bool hitTest(Vec2 worldPoint) const;

    // --- look ---
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity; }
    /// Own opacity times the parent's displayed one when the parent cascades opacity.
    uint8_t getDisplayedOpacity() const { return displayedOpacity; }
    virtual void setColor(Color3B color);
    Color3B getColor() const { return realColor; }
    Color3B getDisplayedColor() const { return displayedColor; }
    /// When on, children show their opacity (colour) multiplied by this node's displayed one. Off by default.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor; }

    // --- identity ---
    void setTag(int tag) { this->tag = tag; }
    int getTag() const { return tag; }
    void setName(const std::string& name) { this->name = name; }
    const std::string& getName() const { return name; }
    void setUserData(void* data) { userData = data; }
    void* getUserData() const { return userData; }
    /// Retains `object` (and releases the one held before).
    void setUserObject(Ref* object) { userObject = object; }
    Ref* getUserObject() const { return userObject.get(); }
    /// Attaches `component` (retained); one already attached to a node is refused with an assertion.
    void addComponent(Component* component);
    /// Detaches `component` (released); one not attached here is ignored.
    void removeComponent(Component* component);
    const std::vector<RefPtr<Component>>& getComponents() const { return components; }

    // --- children ---
    /// Adds `child` (retained) above the children of the same z-order already here. A child that
    /// already has a parent is refused with an assertion.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    /// Takes `child` off this node (released); with `cleanup` its actions and timers stop, its children's too.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    /// The first child with `tag`, or nullptr.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Sorted by z-order; children of equal z-order in the order they were added (or last reordered).
    const std::vector<Node*>& getChildren() const { return children; }
    size_t getChildrenCount() const { return children.size(); }
    Node* getParent() const { return parent; }
    /// Changing the z-order of a child puts it above the siblings of the same z-order.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder; }

    // --- life on the stage ---
    /// Called when the node (or an ancestor) joins the running scene; resumes its timers, actions and
    /// listeners. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    /// Called when it leaves; pauses them. Overrides must call the base.
    virtual void onExit();
    /// Stops every action and timer of this node and its children (removal with cleanup calls it, and so
    /// does the end of a scene). A node that asked for scheduleUpdate() gets it back when it enters a
    /// stage again, so a node handed from one scene to the next goes on moving.
    virtual void cleanup();
    bool isRunning() const { return running; }

    // --- timers: callbacks are `void (T::*)(float elapsedSeconds)` member functions ---
    /// Calls `fn` every `interval` seconds (0: every frame), 1 + `repeat` times or forever, the first
    /// time after `delay` seconds (0: after one interval). Runs only while the node is on the stage.
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat = REPEAT_FOREVER, float delay = 0) {
        static_assert(std::is_base_of_v<Node, T>, "timers call member functions of the node's own class");
        T* self = static_cast<T*>(this);
        scheduleCallback(memberKey(fn), [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*fn)(float)) {
        schedule(fn, 0.0f);
    }
    /// Calls `fn` once, `delay` seconds from now.
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0.0f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleCallback(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isCallbackScheduled(memberKey(fn));
    }
    void scheduleCallback(const std::string& key, Scheduler::Callback callback, float interval,
                          unsigned repeat = REPEAT_FOREVER, float delay = 0);
    void unscheduleCallback(const std::string& key);
    bool isCallbackScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /// Calls update(dt) every frame while on the stage, until unscheduleUpdate() or unscheduleAllCallbacks().
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    /// Whether this node's every-frame timers have something to do in the next frame. A loop that may rest
    /// between frames (a page) rests only when none has; a node whose every-frame work can come to a
    /// stop (particles all gone, a scroll settled) says so here. Its timers run every frame regardless.
    virtual bool hasFrameWork() const { return true; }

    // --- actions ---
    /// Starts `action` on this node (retained until it is done or stopped); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing ---
    /// Draws this node and its children, children of z-order < 0 first. Skipped when invisible.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty);
    /// Draws this node as if it had no parent (its own transform from the origin): what drawing a node
    /// into a render target needs.
    void visit(Renderer& renderer) { visit(renderer, AffineTransform::identity(), true); }
    /// Queues this node's own drawing; nothing for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    /// The shader program this node draws with; nullptr means the standard sprite program.
    void setProgram(Program* program);
    Program* getProgram() const { return program.get(); }

protected:
    Node();
    /// Recomputes the displayed opacity/colour from the parent and passes it on to the children.
    virtual void updateDisplayedOpacity();
    virtual void updateDisplayedColor();
    /// Tells the stage to draw the next frame when this node is on it: call it where something this node
    /// draws changed. A node off the stage shows nothing; it is drawn again once it joins one.
    void redrawIfShown() const;
    /// The same where only what the node draws inside its own content rectangle changed (its picture):
    /// the stage need only draw that area again.
    void redrawContentAreaIfShown() const;
    /// True for a node that draws nothing outside its content rectangle (a sprite), so that showing or
    /// hiding it, childless, changes only that rectangle.
    virtual bool drawsOnlyInsideItsContent() const { return false; }

private:
    template <class F>
    static std::string memberKey(F fn) {
        std::string key(sizeof(F), '\0');
        std::memcpy(key.data(), &fn, sizeof(F));
        return key;
    }
    void insertChild(Node* child);
    void markTransformDirty() { transformDirty = true; }

    Vec2 position;
    Vec2 anchorPoint;
    Size contentSize;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    mutable AffineTransform nodeToParent;
    mutable bool transformDirty = true;

    bool visible = true;
    uint8_t realOpacity = 255;
    uint8_t displayedOpacity = 255;
    Color3B realColor = Color3B::white();
    Color3B displayedColor = Color3B::white();
    bool cascadeOpacity = false;
    bool cascadeColor = false;

    int tag = kInvalidTag;
    std::string name;
    void* userData = nullptr;
    RefPtr<Ref> userObject;
    std::vector<RefPtr<Component>> components;

    Node* parent = nullptr;
    std::vector<Node*> children;  // each retained
    int localZOrder = 0;
    bool running = false;
    bool updatesItself = false;  // scheduleUpdate() asked, and not taken back
    RefPtr<Program> program;
};

}  // namespace engine
