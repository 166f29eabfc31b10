#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// Sprite frames by name. Main-thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    /// Keeps `frame` (retained) under `name`, replacing an earlier one.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame under `name`, or nullptr.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    /// Drops the frames whose only reference is the cache's own.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    size_t getSpriteFrameCount() const { return frames.size(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames;
};

}  // namespace engine
