#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Moves the target in a straight line from where it is when started to a position (parent space).
class MoveTo : public ActionInterval {
public:
    /// Autoreleased.
    static MoveTo* create(float seconds, Vec2 position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float seconds, Vec2 position) : ActionInterval(seconds), end(position) {}

    Vec2 start;
    Vec2 end;
};

}  // namespace engine
