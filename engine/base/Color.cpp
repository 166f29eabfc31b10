/*
 * Writes colours as text for streams, byte channels as whole numbers and float channels unscaled.
 */
#include "engine/base/Color.h"

namespace engine {

std::ostream& operator<<(std::ostream& out, const Color3B& c) {
    // A uint8_t streams as a character: without int(), 65 would print as A.
    return out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
std::ostream& operator<<(std::ostream& out, const Color4F& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
