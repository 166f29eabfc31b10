#include "engine/render/TextureCache.h"

#include "engine/io/Files.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    // Never destroyed: its textures must not be deleted after the GL context is gone at exit.
    static TextureCache* cache = new TextureCache;
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (auto found = textures.find(name); found != textures.end()) return found->second.get();
    // Each failure below logs exactly one line naming the file (Files for a missing one, the decoder
    // for a broken one); nothing is cached, so the next call tries again and logs again.
    Files& files = Files::getInstance();
    auto data = files.getDataFromFile(name);
    if (!data) return nullptr;
    const Files::Found found = files.locate(name);
    Texture2D* texture = Texture2D::createWithEncodedData(data->data(), data->size(), found.path, name);
    if (!texture) return nullptr;
    texture->setPixelsPerUnit(found.pixelsPerUnit);
    texture->rememberFile(name);
    textures.emplace(name, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto found = textures.find(name);
    return found == textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeTextureIfUnused(const std::string& name) {
    auto found = textures.find(name);
    if (found != textures.end() && found->second->getReferenceCount() == 1) textures.erase(found);
}

void TextureCache::removeAllTextures() { textures.clear(); }

}  // namespace engine
