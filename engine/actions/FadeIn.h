#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// Raises the target's opacity evenly from its opacity when started to 255.
class FadeIn : public ActionInterval {
public:
    /// Autoreleased.
    static FadeIn* create(float seconds);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit FadeIn(float seconds) : ActionInterval(seconds) {}

    uint8_t from = 0;
};

}  // namespace engine
