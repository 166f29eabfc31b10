#pragma once

#include <cstdint>

namespace engine {

/// The engine's one source of random numbers for effects. Seeded, so that a run with the same seed
/// (a headless test, a replayed script) sees the same particles. Main-thread only.
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x5EED;

    /// The shared source that particle emitters draw from.
    static Random& getInstance();

    explicit Random(uint64_t seed = kDefaultSeed) { setSeed(seed); }

    /// Starts the sequence again from `seed`.
    void setSeed(uint64_t seed) { state = seed; }
    uint64_t nextUint64();
    /// Uniform in [0, 1).
    float nextFloat();
    /// Uniform in [-1, 1): the factor a "variance" is multiplied by.
    float nextSigned() { return nextFloat() * 2.0f - 1.0f; }

private:
    uint64_t state = kDefaultSeed;
};

}  // namespace engine
