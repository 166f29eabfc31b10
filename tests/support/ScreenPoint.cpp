/*
 * Fits the 640 x 960 design area into a screen's frame once, in the constructor, then maps points
 * with the stored scale and offset. scene() turns design points into scene units, which at()
 * prints and pixel() converts to screen pixels.
 */
#include "tests/support/ScreenPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace testsupport {
namespace {
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;

// The largest whole-pixel frame of the design's shape on a wide screen.
int uprightSide(int widthPixels, int heightPixels, float designSide) {
    const double scale = std::min(widthPixels / static_cast<double>(kDesignWidth), heightPixels / static_cast<double>(kDesignHeight));
    // The small addition keeps a product a hair under a whole number from losing a pixel.
    return static_cast<int>(std::floor(designSide * scale + 1e-6));
}

}  // namespace

// Members initialise in declaration order, later ones from earlier ones, so that order must stay.
// Taking the smaller ratio leaves spare room on one axis at most: 720 x 1280 gives scale 1.125 and
// offset (0, 88.89).
ScreenShape::ScreenShape(int widthPixels, int heightPixels)
    : width(widthPixels),
      height(heightPixels),
      frameWidth(widthPixels < heightPixels ? widthPixels : uprightSide(widthPixels, heightPixels, kDesignWidth)),
      frameHeight(widthPixels < heightPixels ? heightPixels : uprightSide(widthPixels, heightPixels, kDesignHeight)),
      frameLeft((widthPixels - frameWidth) / 2),
      frameTop((heightPixels - frameHeight) / 2),
      scale(std::min(static_cast<float>(frameWidth) / kDesignWidth, static_cast<float>(frameHeight) / kDesignHeight)),
      visible(static_cast<float>(frameWidth) / scale, static_cast<float>(frameHeight) / scale),
      offset((visible.width - kDesignWidth) / 2, (visible.height - kDesignHeight) / 2) {}

std::string ScreenShape::frameOption() const { return std::to_string(width) + "x" + std::to_string(height); }

engine::Vec2 ScreenShape::scene(engine::Vec2 designPoint, unsigned pins) const {
    float x = designPoint.x + offset.x;
    float y = designPoint.y + offset.y;
    // A second offset reaches the real edge: on 720 x 1280, y 900 becomes 1077.78, still 60 below
    // the top. kTop wins over kBottom.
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
    x = frameLeft + std::clamp(static_cast<int>(std::floor(scenePoint.x * scale)), 0, frameWidth - 1);
    // Scene y grows upwards, hence the flip; without the clamp, y 0 would land one row past the
    // frame.
    yFromTop = frameTop + std::clamp(static_cast<int>(std::floor((visible.height - scenePoint.y) * scale)), 0, frameHeight - 1);
}

}  // namespace testsupport
