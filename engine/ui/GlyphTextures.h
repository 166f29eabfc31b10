#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

namespace engine {

/// The GL textures of the fonts' glyph atlases, one per font, shared by every label of that font so
/// their glyphs batch into one draw. A texture is made again when its atlas has gained glyphs. Keeps the
/// fonts it has textures for until removeAll(). Needs a GL context; main-thread only.
class GlyphTextures {
public:
    static GlyphTextures& getInstance();

    /// The texture of `font`'s atlas as it is now; nullptr (and a log line from the upload) on failure.
    Texture2D* textureFor(Font* font);
    /// Drops every texture (a lost GL context, or tests).
    void removeAll() { entries.clear(); }
    size_t getTextureCount() const { return entries.size(); }

private:
    struct Entry {
        RefPtr<Font> font;  // keeps the key's address from being reused by another font
        RefPtr<Texture2D> texture;
        uint64_t revision = 0;
    };

    GlyphTextures() = default;
    std::unordered_map<const Font*, Entry> entries;
};

}  // namespace engine
