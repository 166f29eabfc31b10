/*
 * Compares and samples picture colours: two predicates test the square around a pixel, over()
 * computes a blended colour, and shown() reads the screenshot pixel that ScreenShape maps a scene
 * point to.
 */
#include "tests/support/ShotPixels.h"

#include <cstdlib>

namespace testsupport {

int colourDistance(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool flatAround(const engine::Image& picture, int x, int y, int radius) {
    // A square reaching past the picture's edge counts as not flat, which also keeps getPixel
    // within bounds.
    if (x < radius || y < radius || x + radius >= picture.getWidth() || y + radius >= picture.getHeight()) return false;
    const engine::Color4B centre = picture.getPixel(x, y);
    if (centre.a != 255) return false;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const engine::Color4B near = picture.getPixel(x + dx, y + dy);
            // Neighbours are held against the centre, not each other, so two of them may lie up to
            // 12 apart.
            if (near.a != 255 || colourDistance(near, centre) > 6) return false;
        }
    }
    return true;
}

bool clearAround(const engine::Image& picture, int x, int y, int radius) {
    if (x < radius || y < radius || x + radius >= picture.getWidth() || y + radius >= picture.getHeight()) return false;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (picture.getPixel(x + dx, y + dy).a != 0) return false;
        }
    }
    return true;
}

engine::Color4B over(engine::Color4B top, engine::Color4B under) {
    const float a = top.a / 255.0f;
    // Adding 0.5 makes the cast round to nearest: 200 at alpha 129 over 100 comes to 150.59 and
    // gives 151.
    auto mix = [a](uint8_t t, uint8_t u) { return static_cast<uint8_t>(t * a + u * (1 - a) + 0.5f); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

engine::Color4B shown(const engine::Image& shot, const ScreenShape& shape, engine::Vec2 scenePoint) {
    int x = 0, y = 0;
    shape.pixel(scenePoint, x, y);
    return shot.getPixel(x, y);
}

}  // namespace testsupport
