#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

/// Plays an Animation on a sprite: frame i shows from i x delay to (i + 1) x delay seconds. With the
/// animation's restore flag the sprite gets back the picture it showed when started, once it ends or
/// is stopped.
class Animate : public ActionInterval {
public:
    /// Autoreleased; nullptr (with an assertion) for a null animation.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Until the next frame's turn, or the end, where the original picture may come back.
    float secondsUntilChangeAt(float secondsIn) const override;
    Animation* getAnimation() const { return animation.get(); }

private:
    explicit Animate(Animation* animation);

    RefPtr<Animation> animation;
    RefPtr<SpriteFrame> originalFrame;
    Sprite* sprite = nullptr;
    int shownFrame = -1;
};

}  // namespace engine
