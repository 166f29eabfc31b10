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

namespace {

struct PixelBox {
    GLint x, y;
    GLsizei width, height;
};

// Scissor boxes of the clipping areas being drawn, innermost last. Only touched while the renderer
// carries out its queue.
std::vector<PixelBox>& scissorStack() {
    static std::vector<PixelBox> stack;
    return stack;
}

// The world rectangle as framebuffer pixels, through the projection and viewport in use when the command
// runs: right for the frame and for a render target alike, whatever the design-to-pixel scale.
PixelBox toPixels(const Rect& world) {
    const float* m = Renderer::getInstance().getProjection();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto windowX = [&](float x, float y) { return viewport[0] + (m[0] * x + m[4] * y + m[12] + 1) * 0.5f * viewport[2]; };
    auto windowY = [&](float x, float y) { return viewport[1] + (m[1] * x + m[5] * y + m[13] + 1) * 0.5f * viewport[3]; };
    float x0 = windowX(world.getMinX(), world.getMinY()), x1 = windowX(world.getMaxX(), world.getMaxY());
    float y0 = windowY(world.getMinX(), world.getMinY()), y1 = windowY(world.getMaxX(), world.getMaxY());
    // Round to the nearest pixel edge, so that an area on whole pixels clips exactly there.
    auto left = static_cast<GLint>(std::lround(std::min(x0, x1)));
    auto right = static_cast<GLint>(std::lround(std::max(x0, x1)));
    auto bottom = static_cast<GLint>(std::lround(std::min(y0, y1)));
    auto top = static_cast<GLint>(std::lround(std::max(y0, y1)));
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    GLint left = std::max(a.x, b.x), bottom = std::max(a.y, b.y);
    GLint right = std::min(a.x + a.width, b.x + b.width), top = std::min(a.y + a.height, b.y + b.height);
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

void pushScissor(const Rect& world) {
    PixelBox box = toPixels(world);
    auto& stack = scissorStack();
    if (!stack.empty()) box = intersect(box, stack.back());
    stack.push_back(box);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
}

void popScissor() {
    auto& stack = scissorStack();
    if (!stack.empty()) stack.pop_back();
    if (stack.empty()) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glScissor(stack.back().x, stack.back().y, stack.back().width, stack.back().height);
    }
}

}  // namespace

bool ScrollArea::init() {
    if (!Node::init()) return false;
    container = Node::create();
    addChild(container);
    listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        Vec2 at = touch->getLocation();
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
            return false;
        case TouchPhase::Moved:
            trackMove(touch);
            return dragging && trackedTouchId == touch->getId();
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            bool wasDragging = dragging && trackedTouchId == touch->getId();
            endTracking(touch, phase == TouchPhase::Cancelled);
            return wasDragging;
        }
    }
    return false;
}

bool ScrollArea::beginTracking(Touch* touch) {
    if (!touchEnabled || trackedTouchId >= 0) return false;
    trackedTouchId = touch->getId();
    trackStart = touch->getLocation();
    dragging = false;
    return true;
}

void ScrollArea::trackMove(Touch* touch) {
    if (touch->getId() != trackedTouchId) return;
    if (!dragging) {
        if (!shouldStartDrag(touch->getLocation() - trackStart)) return;
        dragging = true;
        // The finger has already travelled; apply all of it so the content stays under the finger.
        dragMoved(touch->getLocation() - trackStart);
        return;
    }
    dragMoved(touch->getDelta());
}

void ScrollArea::endTracking(Touch* touch, bool cancelled) {
    if (touch->getId() != trackedTouchId) return;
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
    Rect world = parentToWorld.after(getNodeToParentTransform()).apply(Rect(0, 0, size.width, size.height));
    renderer.addCustom([world] { pushScissor(world); });
    Node::visit(renderer, parentToWorld, parentDirty);
    renderer.addCustom([] { popScissor(); });
}

}  // namespace engine
