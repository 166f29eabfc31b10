#pragma once

#include <cstdint>
#include <ostream>

namespace engine {

/// An opaque colour, 0-255 per channel (node colours).
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// A colour with alpha, 0-255 per channel (pixels, colour layers).
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

/// A colour with alpha, 0.0-1.0 per channel (shaders, clears, particles).
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4F&) const = default;

    static constexpr Color4F fromBytes(Color4B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
};

std::ostream& operator<<(std::ostream& out, const Color3B& c);
std::ostream& operator<<(std::ostream& out, const Color4B& c);
std::ostream& operator<<(std::ostream& out, const Color4F& c);

}  // namespace engine
