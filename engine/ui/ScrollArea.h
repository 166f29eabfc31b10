#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;

/// The common part of the paged and table views: a rectangle (its content size) that clips what its
/// children draw, holds the scrolled content in a container node, and turns finger drags into scrolling.
/// Widgets inside (Button) hand the touches they claim to their nearest scroll area through
/// interceptTouch, so a drag that starts on a button still scrolls. Main-thread only.
class ScrollArea : public Node {
public:
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    /// Movement, in design units, after which a touch counts as a drag rather than a tap.
    static constexpr float kDragStartDistance = 8.0f;

    bool init() override;

    /// Switches this area's own touch handling (its listener and the interception of its widgets' touches).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    /// True while a finger drags the content.
    bool isDragging() const { return dragging; }

    /// Called by a widget inside for every phase of a touch it claimed. Returns true once this area has
    /// taken the touch over as a drag: the widget then drops its press.
    bool interceptTouch(TouchPhase phase, Touch* touch);

    /// The area's rectangle in world (design) space.
    Rect getWorldRect() const;
    /// The node that holds the scrolled content.
    Node* getContainer() const { return container.get(); }

    /// True when `node` and all its ancestors are visible and `worldPoint` lies inside every scroll area
    /// that encloses `node`: the test a widget makes before it claims a touch.
    static bool isTouchableAt(const Node* node, Vec2 worldPoint);

    /// Clips the children to the area with a scissor rectangle set through the renderer's custom commands.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) override;
    using Node::visit;

protected:
    ScrollArea() = default;

    /// Whether the movement so far (design units, since the touch began) starts a drag.
    virtual bool shouldStartDrag(Vec2 totalMove) const = 0;
    /// The finger moved by `delta` (design units) during a drag.
    virtual void dragMoved(Vec2 delta) = 0;
    /// The drag ended (released or cancelled) after `totalMove` design units.
    virtual void dragEnded(Vec2 totalMove) = 0;
    /// A touch ended without becoming a drag, at `worldPoint`.
    virtual void tapped(Vec2 worldPoint) { (void)worldPoint; }

private:
    bool beginTracking(Touch* touch);
    void trackMove(Touch* touch);
    void endTracking(Touch* touch, bool cancelled);

    RefPtr<Node> container;
    RefPtr<TouchListener> listener;
    bool touchEnabled = true;
    bool dragging = false;
    int trackedTouchId = -1;
    Vec2 trackStart;
};

}  // namespace engine
