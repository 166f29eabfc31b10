#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Quad.h"

namespace rendertest {

/// An axis-aligned quad covering (x, y)-(x + w, y + h) in design units, showing the whole texture upright.
inline engine::Quad rectQuad(float x, float y, float w, float h, engine::Color4F color = {1, 1, 1, 1}) {
    auto corner = [&](float cx, float cy, float u, float v) {
        return engine::QuadVertex{cx, cy, u, v, color.r, color.g, color.b, color.a};
    };
    return {corner(x, y + h, 0, 0), corner(x, y, 0, 1), corner(x + w, y + h, 1, 0), corner(x + w, y, 1, 1)};
}

/// A picture from its pixels, listed row by row from the top. Autoreleased.
inline engine::Image* makeImage(int width, int height, const std::vector<engine::Color4B>& pixels) {
    engine::Image* image = engine::Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, pixels[static_cast<size_t>(y * width + x)]);
    }
    return image;
}

inline bool near(engine::Color4B got, engine::Color4B expected, int tolerance) {
    auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    return close(got.r, expected.r) && close(got.g, expected.g) && close(got.b, expected.b) &&
           close(got.a, expected.a);
}

}  // namespace rendertest
