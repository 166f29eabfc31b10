/*
 * Tracks a single touch and tells the subclass whether it became a drag or a tap. Touches arrive
 * either from the area's own listener or from a child widget through interceptTouch, and both
 * paths share beginTracking, trackMove and endTracking. A touch starts undecided; once
 * shouldStartDrag accepts its movement, dragMoved follows for each move and dragEnded closes it.
 * Drawing is bracketed by clip commands so the container's content stays inside the area.
 */
#include "engine/ui/ScrollArea.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace engine {


bool ScrollArea::init() {
    if (!Node::init()) return false;
    container = Node::create();
    addChild(container);
    listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        Vec2 at = touch->getLocation();
        // beginTracking must come last because it changes state, and it should run only once the
        // position tests have passed.
        return getWorldRect().containsPoint(at) && isTouchableAt(this, at) && beginTracking(touch);
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) { trackMove(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { endTracking(touch, false); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { endTracking(touch, true); };
    Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void ScrollArea::setTouchEnabled(bool enabled) {
    touchEnabled = enabled;
    listener->setEnabled(enabled);
    if (!enabled && trackedTouchId >= 0) {
        bool wasDragging = dragging;
        // State is reset before dragEnded runs. The zero movement tells the subclass that the
        // finger asked for nothing, so a paged view settles back on its current page.
        dragging = false;
        trackedTouchId = -1;
        if (wasDragging) dragEnded({0, 0});
    }
}

bool ScrollArea::interceptTouch(TouchPhase phase, Touch* touch) {
    if (!touchEnabled || !touch) return false;
    switch (phase) {
        case TouchPhase::Began:
            beginTracking(touch);
            // The widget keeps its press for now; the area only watches until the movement counts
            // as a drag.
            return false;
        case TouchPhase::Moved:
            trackMove(touch);
            return dragging && trackedTouchId == touch->getId();
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            // Read before endTracking, which clears both values.
            bool wasDragging = dragging && trackedTouchId == touch->getId();
            endTracking(touch, phase == TouchPhase::Cancelled);
            return wasDragging;
        }
    }
    return false;
}

bool ScrollArea::beginTracking(Touch* touch) {
    // A second finger is refused while one is tracked.
    if (!touchEnabled || trackedTouchId >= 0) return false;
    trackedTouchId = touch->getId();
    trackStart = touch->getLocation();
    dragging = false;
    return true;
}

void ScrollArea::trackMove(Touch* touch) {
    if (touch->getId() != trackedTouchId) return;
    if (!dragging) {
        // Measured from where the touch began, so many small moves add up: two steps of 5 units
        // count as 10.
        if (!shouldStartDrag(touch->getLocation() - trackStart)) return;
        dragging = true;
        // The finger has already travelled; apply all of it so the content stays under the finger.
        dragMoved(touch->getLocation() - trackStart);
        return;
    }
    // The distance up to the start of the drag was applied above, so only the newest step is added
    // here.
    dragMoved(touch->getDelta());
}

void ScrollArea::endTracking(Touch* touch, bool cancelled) {
    if (touch->getId() != trackedTouchId) return;
    // The callbacks below may drop the last outside reference to this area.
    RefPtr<ScrollArea> keepAlive(this);
    trackedTouchId = -1;
    if (dragging) {
        dragging = false;
        dragEnded(touch->getLocation() - trackStart);
    } else if (!cancelled) {
        tapped(touch->getLocation());
    }
}

Rect ScrollArea::getWorldRect() const {
    Size size = getContentSize();
    return getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

bool ScrollArea::isTouchableAt(const Node* node, Vec2 worldPoint) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        // The node's own rectangle is left to the caller's hit test; only its visibility counts
        // here.
        if (n == node) continue;
        if (auto* area = dynamic_cast<const ScrollArea*>(n); area && !area->getWorldRect().containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

void ScrollArea::visit(Renderer& renderer, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!isVisible()) return;
    Size size = getContentSize();
    // Built from the transform passed in, so the clip matches the one the children are drawn with.
    Rect world = parentToWorld.after(getNodeToParentTransform()).apply(Rect(0, 0, size.width, size.height));
    // The rectangle is captured by value because the command can run after this method has
    // returned.
    renderer.addCustom([world] { Renderer::getInstance().pushClip(world); });
    Node::visit(renderer, parentToWorld, parentDirty);
    // Each push needs this pop, or the clip would also apply to whatever is drawn after the area.
    renderer.addCustom([] { Renderer::getInstance().popClip(); });
}

}  // namespace engine
