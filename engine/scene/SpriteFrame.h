#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A rectangle of a texture that a sprite can show. The rectangle is in pixels, origin at the top-left
/// of the texture's picture.
class SpriteFrame : public Ref {
public:
    /// Autoreleased; nullptr (with an assertion) for a null texture.
    static SpriteFrame* create(Texture2D* texture, Rect rectInPixels);

    Texture2D* getTexture() const { return texture.get(); }
    const Rect& getRect() const { return rect; }

private:
    SpriteFrame(Texture2D* texture, Rect rect) : texture(texture), rect(rect) {}

    RefPtr<Texture2D> texture;
    Rect rect;
};

}  // namespace engine
