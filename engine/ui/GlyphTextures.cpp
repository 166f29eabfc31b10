/*
 * Hands out the atlas texture of a font, uploading it only when it is missing or its revision is
 * out of date.
 */
#include "engine/ui/GlyphTextures.h"

#include "engine/render/Image.h"

namespace engine {

GlyphTextures& GlyphTextures::getInstance() {
    static GlyphTextures instance;
    return instance;
}

Texture2D* GlyphTextures::textureFor(Font* font) {
    if (!font) return nullptr;
    Entry& entry = entries[font];
    const FontAtlas& atlas = font->getAtlas();
    // A failed upload leaves the texture null, so the next call tries again.
    if (entry.texture && entry.revision == atlas.getRevision()) return entry.texture.get();
    entry.font = font;
    entry.texture = Texture2D::createWithImage(atlas.newImage());
    entry.revision = atlas.getRevision();
    return entry.texture.get();
}

}  // namespace engine
