#pragma once
// A mono 16-bit PCM clip, and the procedural clips the game makes itself (no recorded assets).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Audio {

struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<int16_t> Samples;

    float Length() const { return SampleRate > 0 ? float(Samples.size()) / float(SampleRate) : 0.0f; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

/// Generated clips by name: "click" (a short soft UI click), "music" (a light looping tune),
/// "jingle" (a short bright win phrase) and "lose" (two soft falling notes).
/// Returns null for an unknown name.
ClipPtr MakeProceduralClip(const std::string& name);

} // namespace Platform::Audio
