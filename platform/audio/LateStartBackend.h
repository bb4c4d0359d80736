#pragma once
// A backend that plays silently, keeping time like the null one, until a device is handed to it;
// from then on it plays there. Looping voices (the music) carry over at their gain and pause state;
// short sounds that fell in the silent stretch are not played late. The browser opens its device on
// the first touch: it plays nothing before one anyway, and opening it then costs the boot nothing.

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>

namespace Platform::Audio {

class LateStartBackend final : public AudioBackend {
public:
    LateStartBackend();

    /// Moves the looping voices onto `device`, which plays everything from then on. False (and
    /// nothing changes) for a null device or when a device was handed over already.
    bool Start(std::unique_ptr<AudioBackend> device);
    bool Started() const { return _started; }

    const char* Name() const override { return _started ? _inner->Name() : "late-start"; }
    VoiceId Play(const ClipPtr& clip, float gain, bool loop) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update(float seconds) override;

private:
    struct Voice {
        ClipPtr Clip;
        float Gain;
        bool Loop;
        bool Paused;
        VoiceId Inner; // the voice on _inner; 0 once it is gone
    };
    std::unique_ptr<AudioBackend> _inner; // the null backend until Start
    bool _started = false;
    std::unordered_map<VoiceId, Voice> _voices; // by our own ids, which stay valid across Start
    VoiceId _next = 1;
};

} // namespace Platform::Audio
