/*
 * Fits the centred 640 x 960 design area into a frame and converts design points to scene units,
 * then scene units to pixels. The constructor fixes scale and margins; the conversions only read
 * them.
 */
#include "tests/support/ScreenPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace testsupport {
namespace {
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;
}  // namespace

// Members initialise in declaration order: visible needs scale, offset needs visible. 720 x 1280
// gives scale 1.125 and offset (0, 88.9).
ScreenShape::ScreenShape(int widthPixels, int heightPixels)
    : width(widthPixels),
      height(heightPixels),
      scale(std::min(static_cast<float>(widthPixels) / kDesignWidth, static_cast<float>(heightPixels) / kDesignHeight)),
      visible(static_cast<float>(widthPixels) / scale, static_cast<float>(heightPixels) / scale),
      offset((visible.width - kDesignWidth) / 2, (visible.height - kDesignHeight) / 2) {}

std::string ScreenShape::frameOption() const { return std::to_string(width) + "x" + std::to_string(height); }

engine::Vec2 ScreenShape::scene(engine::Vec2 designPoint, unsigned pins) const {
    float x = designPoint.x + offset.x;
    float y = designPoint.y + offset.y;
    // y already holds one margin, so a top pin adds the second; with both pins set, kTop wins.
    if (pins & kTop) {
        y += offset.y;
    } else if (pins & kBottom) {
        y -= offset.y;
    }
    if (pins & kLeft) x -= offset.x;
    if (pins & kRight) x += offset.x;
    return {x, y};
}

std::string ScreenShape::at(engine::Vec2 designPoint, unsigned pins) const {
    const engine::Vec2 point = scene(designPoint, pins);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", point.x, point.y);
    return text;
}

void ScreenShape::pixel(engine::Vec2 scenePoint, int& x, int& yFromTop) const {
    // Scene y = 0 can come out as height, one past the last row, hence the clamp.
    x = std::clamp(static_cast<int>(std::floor(scenePoint.x * scale)), 0, width - 1);
    yFromTop = std::clamp(static_cast<int>(std::floor((visible.height - scenePoint.y) * scale)), 0, height - 1);
}

}  // namespace testsupport
