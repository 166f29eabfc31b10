#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "scenes/Spa.h"
#include "tests/game/support/GameTest.h"

class ScribbleNode;

namespace gametest {

/// A spa on a frame of its own, and the hands of a child using it: pick up the tool in view, drag it
/// over the dog, let go, all through the real touch dispatcher.
class SpaFixture : public GameTest {
protected:
    void openSpa(int model, int width = 640, int height = 960);

    engine::Node* toolIcon(int n) const;
    /// The middle of tool n's picture on the shelf, in world space.
    engine::Vec2 toolCentre(int n) const;
    /// A point of the dog's own space (origin at its lower-left corner) in world space.
    engine::Vec2 onDog(engine::Vec2 dogPoint) const;
    /// The centre of check point k (1 to 10) in world space.
    engine::Vec2 checkPoint(int k) const;
    /// The frame pixel under a world point (the scene's origin is the frame's lower-left corner).
    engine::Color4B pixelAt(engine::Vec2 world) const;

    /// Puts a finger on the tool in view; one frame.
    void pickUp();
    /// Moves the finger to each world point in turn, a frame after each.
    void dragThrough(const std::vector<engine::Vec2>& points);
    /// Lifts the finger where it is; one frame.
    void letGo();
    /// The tool in view over check points `from` to `to` and let go, then the shelf's scroll.
    void groomOver(int from, int to);
    /// Grooming steps done one after the other, each over all ten check points.
    void completeSteps(int steps);
    /// Turns the shelf to tool n by code, as a finished step would.
    void offerTool(int n);

    Spa* spa = nullptr;
    engine::Vec2 finger;
    int toolInView = 1;
};

/// How many pixels of a canvas differ from a picture (premultiplied, as the canvas keeps it) by more
/// than `tolerance` in any channel, and how many are not fully transparent.
struct CanvasCompare {
    int differing = 0;
    int painted = 0;
};
CanvasCompare compareCanvas(ScribbleNode* coat, const std::string& picture, int tolerance = 2);
int paintedPixels(ScribbleNode* coat);

}  // namespace gametest
