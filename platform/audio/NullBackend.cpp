#include "platform/audio/AudioBackend.h"

namespace Platform::Audio {

namespace {
class NullBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    VoiceId Play(const ClipPtr& clip, float, bool loop) override {
        if (!clip) return 0;
        VoiceId id = _next++;
        _voices.Add(id, {clip->Length(), loop, false});
        return id;
    }
    void SetGain(VoiceId, float) override {}
    void SetPaused(VoiceId voice, bool paused) override {
        if (Voice* v = _voices.Find(voice)) v->paused = paused;
    }
    void Stop(VoiceId voice) override { _voices.Erase(voice); }
    bool IsPlaying(VoiceId voice) const override {
        const Voice* v = _voices.Find(voice);
        return v && !v->paused;
    }
    void Update(float seconds) override {
        _voices.EraseIf([seconds](Voice& v) {
            if (!v.paused && !v.loop) v.remaining -= seconds;
            return !v.loop && v.remaining <= 0.0f;
        });
    }

private:
    struct Voice {
        float remaining;
        bool loop;
        bool paused;
    };
    VoiceTable<Voice> _voices;
    VoiceId _next = 1;
};
} // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

} // namespace Platform::Audio
