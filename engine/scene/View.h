#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    /// Cover: both axes scaled by the larger of the two factors, so the design area fills the frame and
    /// the overflow on one axis is cut off equally on both sides.
    NoBorder,
};

/// The rendering view: the frame in pixels and how the design area maps onto it.
class View : public Ref {
public:
    /// A view with a frame of 0 x 0 pixels; `name` is the window title on desktop. Autoreleased.
    static View* create(const std::string& name);

    const std::string& getName() const { return name; }
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    Size getDesignResolutionSize() const { return designSize; }
    /// The part of the design area the frame shows, in design units.
    Size getVisibleSize() const;
    /// The design point at the lower-left corner of the frame.
    Vec2 getVisibleOrigin() const;
    /// Pixels per design unit.
    float getScaleX() const { return scale; }
    float getScaleY() const { return scale; }
    /// A frame pixel position (origin top-left, y down) in design coordinates (origin lower-left, y up).
    Vec2 convertFramePixelToDesign(Vec2 pixelTopLeftOrigin) const;

private:
    explicit View(const std::string& name) : name(name) {}
    void updateScale();

    std::string name;
    Size frameSize;
    Size designSize;
    float scale = 1;
};

}  // namespace engine
