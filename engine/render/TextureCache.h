#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// Textures by picture name, so that each picture is decoded and uploaded once. Main-thread only.
class TextureCache {
public:
    static TextureCache& getInstance();

    /// The texture for the picture `name` (found through Files), loaded on first use. A missing or
    /// undecodable picture gives nullptr and one log line naming the file, on every call that fails.
    Texture2D* addImage(const std::string& name);
    /// The cached texture, or nullptr when `name` was never loaded (no loading, no log).
    Texture2D* getTextureForKey(const std::string& name) const;
    /// Drops the textures whose only reference is the cache's own.
    void removeUnusedTextures();
    /// Drops the texture of `name` when nothing but the cache holds it; nothing happens otherwise.
    void removeTextureIfUnused(const std::string& name);
    void removeAllTextures();
    size_t getTextureCount() const { return textures.size(); }

private:
    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures;
};

}  // namespace engine
