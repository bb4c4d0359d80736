#pragma once
// The one shared random generator. Every random choice of the game goes through it, so a seeded
// run repeats exactly.

#include <cstdint>
#include <random>

namespace Platform {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    /// Uniform in [0, 1].
    static float Value();
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static std::mt19937_64& Engine();
};

} // namespace Platform
