#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

/// Screen adaptation. The game is laid out on a 640 x 960 design area; the real design size has the
/// device frame's shape and contains that area, centred. Points go through `setPosition` with edge flags:
/// without flags a point stays put relative to the centred design area, with a flag it keeps its distance
/// from that edge of the real screen. Static only; set up once at launch, read-only afterwards.
///
/// The screens use one rule: a screen's picture (its background, the dog on its floor, and the shelf or
/// the buttons lying on that floor) takes no top or bottom flag, so the dog stays on its floor and the
/// shelf by the dog on every shape; the backgrounds reach past the design area far enough for 4:3 and
/// 20:9. Only the bars in the corners keep to the screen's edges.
/// Every value is a 32-bit float and nothing is rounded, so results carry single-precision error.
class VisibleRect {
public:
    VisibleRect() = delete;

    /// Computes every value from the frame (pixels) and the design size (design units).
    static void setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize);

    static const engine::Size& getRealDesignSize();
    static const engine::Size& getDesignSize();
    static const engine::Size& getFrameSize();
    /// Where the design area's lower-left corner lies inside the real design area (design units).
    static const engine::Vec2& getOffset();
    /// Frame pixels per design unit.
    static float getRealDesignScale();
    /// 0.5 on frames of 2000 pixels or more along either side, else 1.0.
    static float getHdDesignScale();
    /// True for a frame (pixels) of 2000 or more along either side: it takes the high-resolution
    /// scale here and the high-resolution pictures first at launch.
    static bool isHighResolutionFrame(const engine::Size& frameSize);

    /// Places `node` at the adapted point; top wins over bottom, left and right each add their shift.
    static void setPosition(engine::Node* node, engine::Vec2 point, bool top = false, bool bottom = false,
                            bool left = false, bool right = false);
    /// The adapted point for `point`, as `setPosition` computes it; there is no right edge here.
    static engine::Vec2 getTargetPoint(const engine::Vec2& point, bool top = false, bool bottom = false,
                                       bool left = false);

    /// Back to "not set up": every value zero. Launch never needs it; tests that relaunch do.
    static void reset();
};
