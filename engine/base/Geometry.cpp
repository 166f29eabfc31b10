/*
 * Does the matrix work behind the transforms: building a rotation, chaining two transforms,
 * inverting one and finding the box around a transformed rectangle. The results are new values; no
 * operand changes.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::rotation(float degrees) {
    // Clockwise on screen (y up) is a negative mathematical angle.
    float radians = -degrees * std::numbers::pi_v<float> / 180.0f;
    // For 90 degrees the cosine is about 0 and the sine -1, so (1, 0) goes to (0, -1), a clockwise
    // quarter turn.
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

Rect AffineTransform::apply(const Rect& rect) const {
    // All four corners are needed, because a rotation or negative scale can make a different
    // corner the lowest or leftmost.
    Vec2 corners[4] = {apply(Vec2{rect.getMinX(), rect.getMinY()}), apply(Vec2{rect.getMaxX(), rect.getMinY()}),
                       apply(Vec2{rect.getMinX(), rect.getMaxY()}), apply(Vec2{rect.getMaxX(), rect.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::after(const AffineTransform& first) const {
    // Order matters: scaling by 2 after a translation by 3 gives tx = 6, the other way round tx =
    // 3.
    return {a * first.a + c * first.b,
            b * first.a + d * first.b,
            a * first.c + c * first.d,
            b * first.c + d * first.d,
            a * first.tx + c * first.ty + tx,
            b * first.tx + d * first.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float determinant = a * d - b * c;
    // Avoids dividing by zero. Only an exact 0 counts; a tiny determinant is still inverted.
    if (determinant == 0) return identity();
    float inverse = 1.0f / determinant;
    return {d * inverse, -b * inverse, -c * inverse, a * inverse,
            (c * ty - d * tx) * inverse, (b * tx - a * ty) * inverse};
}

std::ostream& operator<<(std::ostream& out, const Vec2& v) { return out << "(" << v.x << ", " << v.y << ")"; }
std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << " x " << s.height; }
std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << "[" << r.origin << " " << r.size << "]"; }
std::ostream& operator<<(std::ostream& out, const AffineTransform& t) {
    return out << "[" << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty << "]";
}

}  // namespace engine
