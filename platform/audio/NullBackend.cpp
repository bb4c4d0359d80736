#include "platform/audio/AudioBackend.h"

#include <unordered_map>

namespace Platform::Audio {

namespace {
class NullBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    VoiceId Play(const ClipPtr& clip, float, bool loop) override {
        if (!clip) return 0;
        VoiceId id = _next++;
        _voices[id] = {clip->Length(), loop, false};
        return id;
    }
    void SetGain(VoiceId, float) override {}
    void SetPaused(VoiceId voice, bool paused) override {
        if (auto it = _voices.find(voice); it != _voices.end()) it->second.paused = paused;
    }
    void Stop(VoiceId voice) override { _voices.erase(voice); }
    bool IsPlaying(VoiceId voice) const override {
        auto it = _voices.find(voice);
        return it != _voices.end() && !it->second.paused;
    }
    void Update(float seconds) override {
        for (auto it = _voices.begin(); it != _voices.end();) {
            auto& v = it->second;
            if (!v.paused && !v.loop) v.remaining -= seconds;
            if (!v.loop && v.remaining <= 0.0f)
                it = _voices.erase(it);
            else
                ++it;
        }
    }

private:
    struct Voice {
        float remaining;
        bool loop;
        bool paused;
    };
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
};
} // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace Platform::Audio
