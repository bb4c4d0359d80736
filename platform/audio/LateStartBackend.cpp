#include "platform/audio/LateStartBackend.h"

namespace Platform::Audio {

LateStartBackend::LateStartBackend() : _inner(MakeNullBackend()) {}

bool LateStartBackend::Start(std::unique_ptr<AudioBackend> device) {
    if (_started || !device) return false;
    _inner = std::move(device);
    _started = true;
    _voices.EraseIf([this](Voice& v) {
        if (!v.Loop) return true;
        v.Inner = _inner->Play(v.Clip, v.Gain, true);
        if (v.Inner && v.Paused) _inner->SetPaused(v.Inner, true);
        return false;
    });
    return true;
}

VoiceId LateStartBackend::Play(const ClipPtr& clip, float gain, bool loop) {
    const VoiceId inner = _inner->Play(clip, gain, loop);
    if (!inner) return 0;
    const VoiceId id = _next++;
    // The clip is kept only for a silent loop, which may have to start again on the device.
    _voices.Add(id, {_started || !loop ? nullptr : clip, gain, loop, false, inner});
    return id;
}

void LateStartBackend::SetGain(VoiceId voice, float gain) {
    Voice* v = _voices.Find(voice);
    if (!v) return;
    v->Gain = gain;
    if (v->Inner) _inner->SetGain(v->Inner, gain);
}

void LateStartBackend::SetPaused(VoiceId voice, bool paused) {
    Voice* v = _voices.Find(voice);
    if (!v) return;
    v->Paused = paused;
    if (v->Inner) _inner->SetPaused(v->Inner, paused);
}

void LateStartBackend::Stop(VoiceId voice) {
    Voice* v = _voices.Find(voice);
    if (!v) return;
    if (v->Inner) _inner->Stop(v->Inner);
    _voices.Erase(voice);
}

bool LateStartBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = _voices.Find(voice);
    return v && v->Inner && _inner->IsPlaying(v->Inner);
}

void LateStartBackend::Update(float seconds) {
    _inner->Update(seconds);
    // Voices that ended on their own are forgotten (a paused one is not playing, yet not ended).
    _voices.EraseIf(
        [this](const Voice& v) { return !v.Inner || (!v.Paused && !_inner->IsPlaying(v.Inner)); });
}

} // namespace Platform::Audio
