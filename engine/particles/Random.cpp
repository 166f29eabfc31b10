#include "engine/particles/Random.h"

namespace engine {

Random& Random::getInstance() {
    static Random shared;
    return shared;
}

uint64_t Random::nextUint64() {
    // SplitMix64: one 64-bit word of state, every seed usable (0 included), good enough for looks.
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::nextFloat() {
    // The top 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(nextUint64() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace engine
