#pragma once
// The shot jump's sounds, made by the procedural clip generator (Prepare, or on first use) and played through
// MSound (so the sound switch applies). Without MSound nothing plays.

#include "platform/audio/AudioClip.h"

#include <array>

namespace Ketch::Systems {

class JumpSounds {
public:
    enum class Kind { Whoosh, TimeSlow, Tick, FastShot, Count };

    void Play(Kind kind);
    /// Makes the clips now, so the first play in a round makes none.
    void Prepare();

private:
    std::array<Platform::Audio::ClipPtr, size_t(Kind::Count)> _clips;
};

} // namespace Ketch::Systems
