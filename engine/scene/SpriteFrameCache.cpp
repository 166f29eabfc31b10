/*
 * Keeps one shared map from names to sprite frames, holding a reference to each until it is
 * replaced or removed.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Assert.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    // Never destroyed: its frames hold textures, which must not outlive the GL context at exit.
    static auto* cache = new SpriteFrameCache();
    return *cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    PAW_ASSERT(frame, "addSpriteFrame with a null frame");
    if (!frame) return;
    frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames.find(name);
    return found == frames.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames.erase(name); }

// A sprite holds its frame's texture, not the frame, so a frame on show can be dropped here; the
// sprite keeps its picture, but the name is no longer found.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::erase_if(frames, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames() { frames.clear(); }

}  // namespace engine
