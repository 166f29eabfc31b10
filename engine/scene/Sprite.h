#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

/// A node that shows a rectangle of a texture, its content size that of the rectangle in design units
/// (its pixels over the texture's pixels per unit). Anchor point (0.5, 0.5). Drawn as one quad with the premultiplied displayed colour.
class Sprite : public Node {
public:
    /// A sprite with no picture, size 0; autoreleased.
    static Sprite* create();
    /// The picture `name` through the texture cache. A missing or undecodable picture still gives a
    /// sprite, with no texture and size 0 (the cache logged the name).
    static Sprite* create(const std::string& name);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, Rect rectInPixels);
    /// nullptr frame: a sprite with no picture.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// The frame cached under `name`; with none, a sprite with no picture and a log line.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture2D* texture, Rect rectInPixels);

    /// Shows `texture`, keeping the current texture rectangle when one is set (the same part of a picture
    /// drawn at another density), else the whole texture.
    void setTexture(Texture2D* texture);
    /// The same with a picture name through the texture cache; a missing picture changes nothing.
    void setTexture(const std::string& name);
    Texture2D* getTexture() const { return texture.get(); }
    /// The shown rectangle in pixels, origin at the picture's top-left; sets the content size too.
    void setTextureRect(Rect rectInPixels);
    const Rect& getTextureRect() const { return textureRect; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& cachedFrameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    /// The texture and rectangle shown now, as a new frame (autoreleased); nullptr with no texture.
    SpriteFrame* getSpriteFrame() const;
    /// Where the sprite shows something: the part of its content whose texels are not fully transparent
    /// (Texture2D::getCoveredRect within the shown rectangle, flips followed), in its own coordinates,
    /// origin at its lower-left corner. A size of 0 when it shows nothing.
    Rect getCoveredRect() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blendFunc; }
    /// Shows the picture upside down (a render target's picture needs that to stand upright).
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY; }
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    bool drawsOnlyInsideItsContent() const override { return true; }

protected:
    Sprite();

private:
    RefPtr<Texture2D> texture;
    Rect textureRect;
    BlendFunc blendFunc = BlendFunc::premultiplied();
    bool flippedX = false;
    bool flippedY = false;
};

}  // namespace engine
