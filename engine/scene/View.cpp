/*
 * Maps a design area onto a frame of pixels with a single scale for both axes. Both size setters
 * end in updateScale, and the visible size, origin and pixel conversion are worked out from that
 * scale on each call.
 */
#include "engine/scene/View.h"

#include <algorithm>

#include "engine/scene/Stage.h"

namespace engine {

View* View::create(const std::string& name) {
    auto* view = new View(name);
    view->autorelease();
    return view;
}

void View::setFrameSize(float widthPixels, float heightPixels) {
    // A new frame size is a new frame to fill.
    if (!(frameSize == Size(widthPixels, heightPixels))) Stage::getInstance().setNeedsRedraw();
    frameSize = Size(widthPixels, heightPixels);
    // Until a design size is set, the first frame size serves as one, at scale 1.
    if (designSize.width <= 0 || designSize.height <= 0) designSize = frameSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (!(designSize == Size(width, height))) Stage::getInstance().setNeedsRedraw();
    designSize = Size(width, height);
    updateScale();
}

void View::updateScale() {
    if (designSize.width <= 0 || designSize.height <= 0 || frameSize.width <= 0 || frameSize.height <= 0) {
        scale = 1;
        return;
    }
    // The larger factor wins: a 960 x 640 design on a 1920 x 1080 frame has factors 2 and 1.6875,
    // so scale 2 shows 960 x 540 with its origin at (0, 50).
    scale = std::max(frameSize.width / designSize.width, frameSize.height / designSize.height);
}

Size View::getVisibleSize() const {
    if (frameSize.width <= 0 || frameSize.height <= 0) return designSize;
    return Size(frameSize.width / scale, frameSize.height / scale);
}

Vec2 View::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return Vec2((designSize.width - visible.width) / 2, (designSize.height - visible.height) / 2);
}

Vec2 View::convertFramePixelToDesign(Vec2 pixel) const {
    Vec2 origin = getVisibleOrigin();
    return Vec2(pixel.x / scale + origin.x, (frameSize.height - pixel.y) / scale + origin.y);
}

}  // namespace engine
