#pragma once
// Clips from WAV files: the RIFF container with 16-bit PCM samples.

#include "platform/audio/AudioClip.h"

#include <string>

namespace Platform::Audio {

/// Reads a 16-bit PCM WAV file (mono or stereo, stereo is mixed down). Null with `error` set on failure.
ClipPtr LoadWav(const std::string& path, std::string& error);

} // namespace Platform::Audio
