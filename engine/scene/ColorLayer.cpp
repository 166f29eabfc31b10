/*
 * Draws one rectangle of plain colour. The colour and its alpha are stored through Node's setters,
 * so draw reads the displayed values, with whatever the parents cascade already mixed in, and
 * hands the renderer a single quad without a texture.
 */
#include "engine/scene/ColorLayer.h"

#include "engine/base/Create.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace engine {

ColorLayer* ColorLayer::create(Color4B color) {
    Size visible = Stage::getInstance().getVisibleSize();
    return create(color, visible.width, visible.height);
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    return createWith(new ColorLayer(), &ColorLayer::initWithColor, color, width, height);
}

bool ColorLayer::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // Replaces the visible-area size that Layer::init has just set, so it must come after it.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    float alpha = getDisplayedOpacity() / 255.0f;
    Color3B color = getDisplayedColor();
    // Premultiplied to suit the default blend function: red 200 at opacity 128 gives 0.784 *
    // 0.502, about 0.394.
    float red = color.r / 255.0f * alpha, green = color.g / 255.0f * alpha, blue = color.b / 255.0f * alpha;
    auto corner = [&](float x, float y) {
        Vec2 world = nodeToWorld.apply(Vec2(x, y));
        return QuadVertex{world.x, world.y, 0, 0, red, green, blue, alpha};
    };
    Quad quad;
    quad.bottomLeft = corner(0, 0);
    quad.bottomRight = corner(size.width, 0);
    quad.topLeft = corner(0, size.height);
    quad.topRight = corner(size.width, size.height);
    renderer.addQuad(quad, nullptr, getProgram(), blendFunc);
}

}  // namespace engine
