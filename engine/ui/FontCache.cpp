#include "engine/ui/FontCache.h"

#include <cmath>

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

Font* FontCache::getFont(const std::string& fileName, float pixelSize) {
    // FreeType sizes in 1/64 pixel, so sizes that round to the same 1/64 are the same font.
    std::string key = std::to_string(std::lround(pixelSize * 64)) + ":" + fileName;
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second.get();
    Font* font = Font::create(fileName, pixelSize);
    if (font) fonts.emplace(std::move(key), RefPtr<Font>(font));
    return font;
}

void FontCache::removeUnusedFonts() {
    std::erase_if(fonts, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void FontCache::removeAllFonts() { fonts.clear(); }

}  // namespace engine
