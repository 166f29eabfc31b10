#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

/// Changes the target's scale evenly from its scale when started to the given one.
class ScaleTo : public ActionInterval {
public:
    /// Autoreleased.
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float seconds, float scaleX, float scaleY) : ActionInterval(seconds), endX(scaleX), endY(scaleY) {}

    float startX = 1, startY = 1;
    float endX, endY;
};

}  // namespace engine
