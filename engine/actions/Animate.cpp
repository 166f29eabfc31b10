/*
 * Turns an action's progress from 0 to 1 into a frame index and hands the sprite a new picture
 * only when that index changes. Starting the action looks up the sprite and, if the animation asks
 * for it, remembers the picture to bring back when the action stops. The idle-time query does the
 * same index sum in seconds, so it and update() must agree on where a frame begins.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/base/Assert.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    PAW_ASSERT(animation, "Animate of a null animation");
    if (!animation) return nullptr;
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

// The duration is taken here once: frames or delays changed on the animation later do not alter
// how long this action runs.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), animation(animation) {}

void Animate::startWithTarget(Node* newTarget) {
    ActionInterval::startWithTarget(newTarget);
    sprite = dynamic_cast<Sprite*>(newTarget);
    PAW_ASSERT(sprite || !newTarget, "Animate runs on sprites only");
    // No index equals -1, so the first update() after each start sets a picture.
    shownFrame = -1;
    originalFrame = nullptr;
    if (sprite && animation->getRestoreOriginalFrame()) originalFrame = sprite->getSpriteFrame();
}

void Animate::stop() {
    if (sprite && originalFrame) sprite->setSpriteFrame(originalFrame);
    sprite = nullptr;
    originalFrame = nullptr;
    ActionInterval::stop();
}

float Animate::secondsUntilChangeAt(float secondsIn) const {
    const auto count = static_cast<float>(animation->getFrames().size());
    const float duration = getDuration();
    if (!sprite || count == 0 || duration <= 0 || secondsIn >= duration) return 0;
    const float index = std::min(count - 1, std::floor(secondsIn / duration * count));
    // The frame due now is not showing yet, so the very next step changes something.
    if (static_cast<int>(index) != shownFrame) return 0;
    // With 4 frames over 2 s and 0.6 s gone, index is 1, its end lies at 2 * 2 / 4 = 1.0 s, and
    // 0.4 s remain.
    return std::max(0.0f, (index + 1) * duration / count - secondsIn);
}

void Animate::update(float t) {
    const auto& frames = animation->getFrames();
    if (!sprite || frames.empty()) return;
    int count = static_cast<int>(frames.size());
    // At t = 1 the product equals count, one past the last frame; the minimum keeps the last one
    // showing.
    int index = std::min(count - 1, static_cast<int>(t * static_cast<float>(count)));
    if (index == shownFrame) return;
    shownFrame = index;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

}  // namespace engine
