#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace testsupport {

/// Which edges of the real screen a design point keeps its distance from (none:
/// it stays with the centred 640 x 960 design area).
enum Pin : unsigned { kNoPin = 0, kTop = 1, kBottom = 2, kLeft = 4, kRight = 8 };

/// A screen the game may run on, in pixels, and where design points land on
/// it. Written from the layout rules themselves, not from the game's code, so
/// that scripts built with it check the game. An upright screen is the game's
/// frame; a wide or square one (a landscape window) shows an upright frame of
/// the design's shape in its middle, with bands at the sides.
class ScreenShape {
public:
    ScreenShape(int widthPixels, int heightPixels);

    /// "WxH", as --frame takes it.
    std::string frameOption() const;
    /// The whole screen, as a screenshot shows it.
    int widthPixels() const { return width; }
    int heightPixels() const { return height; }
    /// The game's frame within it.
    int frameWidthPixels() const { return frameWidth; }
    int frameHeightPixels() const { return frameHeight; }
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
    int frameWidth;
    int frameHeight;
    int frameLeft;  // the frame's corner in the screen, pixels
    int frameTop;
    float scale;
    engine::Size visible;
    engine::Vec2 offset;
};

}  // namespace testsupport
