#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

Rect wholeTexture(const Texture2D* texture) { return texture ? texture->getPixelRect() : Rect(); }

float densityOf(const Texture2D* texture) { return texture ? texture->getPixelsPerUnit() : 1.0f; }

Rect scaled(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor, rect.size.height * factor);
}

}  // namespace

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    // An animation puts its first picture back when stopped; that must happen while this is still a Sprite.
    stopAllActions();
}

Sprite* Sprite::create() {
    return createWith(new Sprite(), &Sprite::init);
}

Sprite* Sprite::create(const std::string& name) {
    return createWithTexture(TextureCache::getInstance().addImage(name));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) { return createWithTexture(texture, wholeTexture(texture)); }

Sprite* Sprite::createWithTexture(Texture2D* texture, Rect rectInPixels) {
    return createWith(new Sprite(), &Sprite::initWithTexture, texture, rectInPixels);
}

// Only the frame's texture and rectangle are taken, so the frame itself may be released
// afterwards.
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return create();
    return createWithTexture(frame->getTexture(), frame->getRect());
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) Log::error("sprite", "no sprite frame named %s", name.c_str());
    // An unknown name passes nullptr on, so the caller still gets a sprite, one without a picture.
    return createWithSpriteFrame(frame);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* newTexture, Rect rectInPixels) {
    if (!Node::init()) return false;
    texture = newTexture;
    // Without a texture the given rectangle is dropped: an empty one makes a later setTexture take
    // the whole of its picture.
    setTextureRect(newTexture ? rectInPixels : Rect());
    return true;
}

void Sprite::setTexture(Texture2D* newTexture) {
    // Another picture in the same rectangle changes nothing but that rectangle.
    if (texture.get() != newTexture) redrawContentAreaIfShown();
    // The rectangle is in pixels: a picture drawn more densely shows the same part with more of them.
    const float density = densityOf(texture.get()), newDensity = densityOf(newTexture);
    texture = newTexture;
    if (textureRect.size.width <= 0 || textureRect.size.height <= 0) {
        setTextureRect(wholeTexture(newTexture));
    } else if (newDensity != density) {
        setTextureRect(scaled(textureRect, newDensity / density));
    }
}

void Sprite::setTexture(const std::string& name) {
    if (Texture2D* loaded = TextureCache::getInstance().addImage(name)) setTexture(loaded);
}

void Sprite::setTextureRect(Rect rectInPixels) {
    // A new size moves the anchor point, so the children and the whole rectangle with it.
    if (!(rectInPixels.size == textureRect.size)) {
        redrawIfShown();
    } else if (!(rectInPixels == textureRect)) {
        redrawContentAreaIfShown();
    }
    textureRect = rectInPixels;
    const float density = densityOf(texture.get());
    setContentSize(Size(rectInPixels.size.width / density, rectInPixels.size.height / density));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    PAW_ASSERT(frame, "setSpriteFrame with a null frame");
    if (!frame) return;
    // setTextureRect compares rectangles only, so a different texture with the same rectangle has
    // to be noticed here, before the old one is replaced.
    if (texture.get() != frame->getTexture()) redrawContentAreaIfShown();
    texture = frame->getTexture();
    setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& cachedFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(cachedFrameName);
    if (!frame) {
        Log::error("sprite", "no sprite frame named %s", cachedFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setBlendFunc(BlendFunc blend) {
    if (blend == blendFunc) return;
    blendFunc = blend;
    redrawIfShown();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flippedY) return;
    flippedY = flipped;
    redrawIfShown();
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == flippedX) return;
    flippedX = flipped;
    redrawIfShown();
}

// Each call makes a new frame, so comparing its pointer with a cached frame tells nothing;
// isFrameDisplayed compares the contents instead.
SpriteFrame* Sprite::getSpriteFrame() const { return texture ? SpriteFrame::create(texture, textureRect) : nullptr; }

Rect Sprite::getCoveredRect() const {
    if (!texture) return Rect();
    const Rect& covered = texture->getCoveredRect();
    // Both rectangles are measured from the picture's top-left corner.
    const float left = std::max(covered.getMinX(), textureRect.getMinX());
    const float right = std::min(covered.getMaxX(), textureRect.getMaxX());
    const float top = std::max(covered.getMinY(), textureRect.getMinY());
    const float bottom = std::min(covered.getMaxY(), textureRect.getMaxY());
    if (right <= left || bottom <= top) return Rect();
    const float width = right - left, height = bottom - top;
    float x = left - textureRect.getMinX();
    float y = textureRect.getMaxY() - bottom;
    if (flippedX) x = textureRect.size.width - x - width;
    if (flippedY) y = textureRect.size.height - y - height;
    return scaled(Rect(x, y, width, height), 1.0f / densityOf(texture.get()));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture.get() && frame->getRect() == textureRect;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture || textureRect.size.width <= 0 || textureRect.size.height <= 0) return;
    BlendFunc blend = blendFunc;
    if (blend == BlendFunc::premultiplied() && !getProgram()) {
        // Drawn as it is, transparent black adds nothing over what is there (an empty canvas), and an
        // opaque picture at full opacity replaces it outright: both give the pixels blending would give,
        // for less work. A program of its own may make any colour of them.
        if (texture->isBlank()) return;
        if (texture->isOpaque() && getDisplayedOpacity() == 255) blend = BlendFunc::disabled();
    }

    // The part of the picture drawn, in texels from its top-left: all of the rectangle, or, where
    // transparent black adds nothing, only what the picture shows and a texel more each side (as far as
    // smooth sampling reaches). Many pictures are mostly empty frame, which would cost as much to fill.
    Rect drawn = textureRect;
    if (blend == BlendFunc::premultiplied() && !getProgram() && texture->getCoveredRect().size.width > 0) {
        const Rect& covered = texture->getCoveredRect();
        const float left = std::max(covered.getMinX() - 1, textureRect.getMinX());
        const float right = std::min(covered.getMaxX() + 1, textureRect.getMaxX());
        const float top = std::max(covered.getMinY() - 1, textureRect.getMinY());
        const float bottom = std::min(covered.getMaxY() + 1, textureRect.getMaxY());
        if (right <= left || bottom <= top) return;
        drawn = Rect(left, top, right - left, bottom - top);
    }
    float textureWidth = static_cast<float>(texture->getPixelsWide());
    float textureHeight = static_cast<float>(texture->getPixelsHigh());
    float left = drawn.getMinX() / textureWidth;
    float right = drawn.getMaxX() / textureWidth;
    // v = 0 is the top row of the picture, and the rectangle is measured from the top as well.
    float top = drawn.getMinY() / textureHeight;
    float bottom = drawn.getMaxY() / textureHeight;
    if (flippedX) std::swap(left, right);
    if (flippedY) std::swap(top, bottom);

    float alpha = getDisplayedOpacity() / 255.0f;
    Color3B color = getDisplayedColor();
    float red = color.r / 255.0f * alpha, green = color.g / 255.0f * alpha, blue = color.b / 255.0f * alpha;

    // The drawn part in the node's space: the content spans the whole rectangle, y up from its bottom.
    const Size size = getContentSize();
    const float unitsPerTexelX = size.width / textureRect.size.width;
    const float unitsPerTexelY = size.height / textureRect.size.height;
    float x0 = (drawn.getMinX() - textureRect.getMinX()) * unitsPerTexelX;
    float x1 = (drawn.getMaxX() - textureRect.getMinX()) * unitsPerTexelX;
    float y0 = (textureRect.getMaxY() - drawn.getMaxY()) * unitsPerTexelY;
    float y1 = (textureRect.getMaxY() - drawn.getMinY()) * unitsPerTexelY;
    if (flippedX) {
        x0 = size.width - x0;
        x1 = size.width - x1;
        std::swap(x0, x1);
    }
    if (flippedY) {
        y0 = size.height - y0;
        y1 = size.height - y1;
        std::swap(y0, y1);
    }
    auto corner = [&](float x, float y, float u, float v) {
        Vec2 world = nodeToWorld.apply(Vec2(x, y));
        return QuadVertex{world.x, world.y, u, v, red, green, blue, alpha};
    };
    Quad quad;
    quad.bottomLeft = corner(x0, y0, left, bottom);
    quad.bottomRight = corner(x1, y0, right, bottom);
    quad.topLeft = corner(x0, y1, left, top);
    quad.topRight = corner(x1, y1, right, top);
    renderer.addQuad(quad, texture, getProgram(), blend);
}

}  // namespace engine
