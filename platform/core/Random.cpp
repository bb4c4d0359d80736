#include "platform/core/Random.h"

namespace Platform {

namespace {
struct RandomState {
    uint64_t seed = 0x4b657463ull;
    std::mt19937_64 engine{0x4b657463ull};
};
RandomState& State() {
    static RandomState s;
    return s;
}
} // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}

uint64_t Random::CurrentSeed() {
    return State().seed;
}

std::mt19937_64& Random::Engine() {
    return State().engine;
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

float Random::Range(float min, float max) {
    // Our own mapping keeps the sequence the same across standard libraries.
    double unit = double(State().engine() >> 11) * (1.0 / 9007199254740991.0);
    return float(min + (max - min) * unit);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = uint64_t(int64_t(maxExclusive) - min);
    return int(min + int64_t(State().engine() % span));
}

} // namespace Platform
