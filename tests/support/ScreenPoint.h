#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace testsupport {

/// Which edges of the real screen a design point keeps its distance from (none:
/// it stays with the centred 640 x 960 design area).
enum Pin : unsigned { kNoPin = 0, kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

/// A frame shape the game may run at, in pixels, and where design points land
/// on it. Written from the layout rules themselves, not from the game's code,
/// so that scripts built with it check the game.
class ScreenShape {
public:
    ScreenShape(int widthPixels, int heightPixels);

    /// "WxH", as --frame takes it.
    std::string frameOption() const;
    int widthPixels() const { return width; }
    int heightPixels() const { return height; }
    /// The visible area in design units: the frame's shape, containing the whole
    /// design area.
    engine::Size visibleSize() const { return visible; }
    /// Frame pixels per design unit.
    float pixelsPerUnit() const { return scale; }

    /// The scene position (script coordinates) of a design point placed with
    /// `pins`.
    engine::Vec2 scene(engine::Vec2 designPoint, unsigned pins = kNoPin) const;
    /// "X Y" of `scene(...)`, for a script line.
    std::string at(engine::Vec2 designPoint, unsigned pins = kNoPin) const;
    /// The screenshot pixel (x from the left, y from the top) that shows a scene
    /// position.
    void pixel(engine::Vec2 scenePoint, int& x, int& yFromTop) const;

private:
    int width;
    int height;
    float scale;
    engine::Size visible;
    engine::Vec2 offset;
};

}  // namespace testsupport
