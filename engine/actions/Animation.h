#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class SpriteFrame;

/// The pictures of a frame animation, shown `delayPerUnit` seconds each, in order. Animate plays it.
class Animation : public Ref {
public:
    /// An empty animation; autoreleased.
    static Animation* create();
    /// From frames (null ones are skipped with an assertion); autoreleased.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             bool restoreOriginalFrame = false);

    void addSpriteFrame(SpriteFrame* frame);
    /// Adds the whole picture `name` (through the texture cache) as a frame. False when it cannot be
    /// loaded: the frame is left out and the cache has logged the name.
    bool addSpriteFrameWithFile(const std::string& name);

    void setDelayPerUnit(float seconds) { delayPerUnit = seconds; }
    float getDelayPerUnit() const { return delayPerUnit; }
    /// When on, the sprite shows again what it showed before the animation once the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame; }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames; }
    /// Seconds: frames x delay per frame.
    float getDuration() const { return static_cast<float>(frames.size()) * delayPerUnit; }

private:
    Animation() = default;

    std::vector<RefPtr<SpriteFrame>> frames;
    float delayPerUnit = 0;
    bool restoreOriginalFrame = false;
};

}  // namespace engine
