#pragma once

#include "engine/base/Geometry.h"

namespace platform {

/// Where a frame of fixed pixel size sits inside an output (a window, a canvas, a screenshot) of another
/// shape: scaled uniformly to fit, centred, with bands on the two long sides. All coordinates are pixels,
/// origin top-left.
struct Letterbox {
    float frameWidth = 0, frameHeight = 0;
    float left = 0, top = 0;  // the frame's top-left corner in the output
    float scale = 1;          // output pixels per frame pixel

    static Letterbox fit(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

    /// The largest whole-pixel size of the shape `shapeWidth` : `shapeHeight` within `maxWidth` x
    /// `maxHeight` pixels, at least 1 x 1.
    static void fitShape(int shapeWidth, int shapeHeight, int maxWidth, int maxHeight, int& width, int& height);
    /// The frame for an output: the shape as large as the output holds, but no side over `largestSide`
    /// (what the GL lets a texture and a frame buffer have); the letterbox then scales it up to the output.
    static void fitFrame(int shapeWidth, int shapeHeight, int outputWidth, int outputHeight, int largestSide,
                         int& width, int& height);

    /// The frame pixel under an output pixel (may lie outside the frame).
    engine::Vec2 outputToFrame(engine::Vec2 outputPixel) const;
    bool containsFramePixel(engine::Vec2 framePixel) const;
    /// The frame pixel moved onto the nearest edge of the frame when it lies outside.
    engine::Vec2 clampToFrame(engine::Vec2 framePixel) const;
};

}  // namespace platform
