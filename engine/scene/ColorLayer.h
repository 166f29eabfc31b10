#pragma once

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

/// A layer filled with one colour; the colour's alpha becomes the layer's opacity.
class ColorLayer : public Layer {
public:
    /// The size of the visible design area; autoreleased.
    static ColorLayer* create(Color4B color);
    /// `width` x `height` design units; autoreleased.
    static ColorLayer* create(Color4B color, float width, float height);

    bool initWithColor(Color4B color, float width, float height);
    void setBlendFunc(BlendFunc blend) {
        if (blend == blendFunc) return;
        blendFunc = blend;
        redrawIfShown();
    }
    BlendFunc getBlendFunc() const { return blendFunc; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ColorLayer() = default;

private:
    BlendFunc blendFunc = BlendFunc::premultiplied();
};

}  // namespace engine
