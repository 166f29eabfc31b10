/*
 * Turns a string and a font into glyph quads and sends them to the renderer. The setters store
 * their input and call relayout, which rebuilds the layout, takes the content size from it and
 * asks for a redraw. Drawing does no layout of its own: it only maps the stored quads onto the
 * font's atlas texture. A new setting that affects the layout must therefore end in relayout too,
 * or the quads and the content size go stale.
 */
#include "engine/ui/Label.h"

#include "engine/base/Create.h"
#include "engine/render/Renderer.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/GlyphTextures.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    return createWith(new Label(), &Label::initWithFont, text, fontFile, fontSize);
}

bool Label::initWithFont(const std::string& newText, const std::string& newFontFile, float newFontSize) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    text = newText;
    fontFile = newFontFile;
    fontSize = newFontSize;
    font = FontCache::getInstance().getFont(fontFile, fontSize);
    relayout();
    return true;
}

void Label::setFontSize(float newFontSize) {
    // The exact comparison only spares the font lookup and layout when the same value is set
    // again.
    if (newFontSize == fontSize) return;
    fontSize = newFontSize;
    font = FontCache::getInstance().getFont(fontFile, fontSize);
    relayout();
}

void Label::setString(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    relayout();
}

void Label::setLineWidth(float width) {
    // A negative or NaN width fails the test and becomes 0, which means no wrapping.
    options.lineWidth = width > 0 ? width : 0;
    relayout();
}

void Label::setDimensions(Size size) {
    options.lineWidth = size.width > 0 ? size.width : 0;
    options.boxHeight = size.height > 0 ? size.height : 0;
    relayout();
}

void Label::setHorizontalAlignment(HAlignment alignment) {
    options.horizontal = alignment;
    relayout();
}

void Label::setVerticalAlignment(VAlignment alignment) {
    options.vertical = alignment;
    relayout();
}

void Label::relayout() {
    layout = FontLayout(font.get(), text, options);
    setContentSize(layout.getContentSize());
    redrawIfShown();
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (layout.getQuads().empty()) return;
    // Fetched on each draw because a changed atlas gets a new texture; the sizes below must come
    // from this one.
    Texture2D* texture = GlyphTextures::getInstance().textureFor(font.get());
    if (!texture) return;

    const auto atlasWidth = static_cast<float>(texture->getPixelsWide());
    const auto atlasHeight = static_cast<float>(texture->getPixelsHigh());
    Color3B color = getDisplayedColor();
    // Opacity 51 gives alpha 0.2, and a red of 255 then becomes 0.2 as well.
    float alpha = getDisplayedOpacity() / 255.0f;
    // Premultiplied, as the glyph texture is.
    float r = color.r / 255.0f * alpha, g = color.g / 255.0f * alpha, b = color.b / 255.0f * alpha;

    for (const FontLayout::GlyphQuad& glyph : layout.getQuads()) {
        const Rect& at = glyph.rect;
        const Rect& in = glyph.atlasRect;
        // Atlas pixels become 0..1 coordinates: a glyph spanning x 64 to 96 in a texture 256 wide
        // gets u 0.25 to 0.375.
        float u0 = in.getMinX() / atlasWidth, u1 = in.getMaxX() / atlasWidth;
        float v0 = in.getMinY() / atlasHeight, v1 = in.getMaxY() / atlasHeight;  // atlas rows counted from the top
        auto corner = [&](float x, float y, float u, float v) {
            Vec2 world = nodeToWorld.apply(Vec2(x, y));
            return QuadVertex{world.x, world.y, u, v, r, g, b, alpha};
        };
        Quad quad;
        // Node space has y pointing up while atlas rows count down, so the top corners (max y)
        // take v0, the smaller row.
        quad.topLeft = corner(at.getMinX(), at.getMaxY(), u0, v0);
        quad.bottomLeft = corner(at.getMinX(), at.getMinY(), u0, v1);
        quad.topRight = corner(at.getMaxX(), at.getMaxY(), u1, v0);
        quad.bottomRight = corner(at.getMaxX(), at.getMinY(), u1, v1);
        renderer.addQuad(quad, texture, getProgram(), BlendFunc::premultiplied());
    }
}

}  // namespace engine
