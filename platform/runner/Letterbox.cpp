/*
 * Fits a frame into an output of another shape at one scale, centred, and maps output pixels back
 * to frame pixels. Positions count from the top left.
 */
#include "platform/runner/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox Letterbox::fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    Letterbox box;
    box.frameWidth = static_cast<float>(frameWidth);
    box.frameHeight = static_cast<float>(frameHeight);
    // Returns before the divisions; scale, left and top keep their initial values.
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
    // The tighter side decides: 600 x 900 in 1920 x 1080 takes min(3.2, 1.2) = 1.2, so it is 720
    // wide with left 600 and top 0.
    box.scale = std::min(static_cast<float>(outputWidth) / box.frameWidth,
                         static_cast<float>(outputHeight) / box.frameHeight);
    box.left = (static_cast<float>(outputWidth) - box.frameWidth * box.scale) / 2;
    box.top = (static_cast<float>(outputHeight) - box.frameHeight * box.scale) / 2;
    return box;
}

void Letterbox::fitShape(int shapeWidth, int shapeHeight, int maxWidth, int maxHeight, int& width, int& height) {
    if (shapeWidth <= 0 || shapeHeight <= 0) {
        width = std::max(1, maxWidth);
        height = std::max(1, maxHeight);
        return;
    }
    const double scale = std::min(static_cast<double>(maxWidth) / shapeWidth, static_cast<double>(maxHeight) / shapeHeight);
    // A hair of slack, so that 600 x 900 of 2 : 3 stays 600 and does not round down to 599.
    width = std::max(1, static_cast<int>(std::floor(shapeWidth * scale + 1e-6)));
    height = std::max(1, static_cast<int>(std::floor(shapeHeight * scale + 1e-6)));
}

void Letterbox::fitFrame(int shapeWidth, int shapeHeight, int outputWidth, int outputHeight, int largestSide,
                         int& width, int& height) {
    // Caps both sides: 2 : 3 in 1920 x 1080 with a largest side of 1024 gives 682 x 1024.
    const int side = std::max(1, largestSide);
    fitShape(shapeWidth, shapeHeight, std::min(outputWidth, side), std::min(outputHeight, side), width, height);
}

// Undoes fit() and needs a non-zero scale; points in the bands land outside the frame, even below
// zero.
engine::Vec2 Letterbox::outputToFrame(engine::Vec2 outputPixel) const {
    return {(outputPixel.x - left) / scale, (outputPixel.y - top) / scale};
}

bool Letterbox::containsFramePixel(engine::Vec2 framePixel) const {
    return framePixel.x >= 0 && framePixel.y >= 0 && framePixel.x < frameWidth && framePixel.y < frameHeight;
}

// The far edge is allowed here, so a point clamped to x = frameWidth still fails
// containsFramePixel().
engine::Vec2 Letterbox::clampToFrame(engine::Vec2 framePixel) const {
    return {std::clamp(framePixel.x, 0.0f, frameWidth), std::clamp(framePixel.y, 0.0f, frameHeight)};
}

}  // namespace platform
