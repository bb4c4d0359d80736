#pragma once
// What the audio system needs from a device: voices that play a clip with a gain, optionally
// looping. The OpenAL backend plays them; the null backend only keeps time, so code that asks
// whether a sound is still playing behaves the same headless.

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>

namespace Platform::Audio {

using VoiceId = uint32_t; // 0 is no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual VoiceId Play(const ClipPtr& clip, float gain, bool loop) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    /// Advances `seconds` of real time (the null backend's clock; OpenAL keeps its own).
    virtual void Update(float seconds) = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
/// Null when no audio device can be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend();

} // namespace Platform::Audio
