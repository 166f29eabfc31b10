#pragma once

namespace engine {

/// One corner of a quad as the renderer uploads it: position in world (design) space, texture
/// coordinates (0..1, v = 0 at the top row of the picture) and premultiplied colour (0..1).
struct QuadVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

/// A textured rectangle (or any quadrilateral) drawn as two triangles.
struct Quad {
    QuadVertex topLeft, bottomLeft, topRight, bottomRight;
};

}  // namespace engine
