#include "platform/audio/LateStartBackend.h"

namespace Platform::Audio {

LateStartBackend::LateStartBackend() : _inner(MakeNullBackend()) {}

bool LateStartBackend::Start(std::unique_ptr<AudioBackend> device) {
    if (_started || !device) return false;
    _inner = std::move(device);
    _started = true;
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        if (!v.Loop) {
            it = _voices.erase(it);
            continue;
        }
        v.Inner = _inner->Play(v.Clip, v.Gain, true);
        if (v.Inner && v.Paused) _inner->SetPaused(v.Inner, true);
        ++it;
    }
    return true;
}

VoiceId LateStartBackend::Play(const ClipPtr& clip, float gain, bool loop) {
    const VoiceId inner = _inner->Play(clip, gain, loop);
    if (!inner) return 0;
    const VoiceId id = _next++;
    // The clip is kept only for a silent loop, which may have to start again on the device.
    _voices[id] = {_started || !loop ? nullptr : clip, gain, loop, false, inner};
    return id;
}

void LateStartBackend::SetGain(VoiceId voice, float gain) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    it->second.Gain = gain;
    if (it->second.Inner) _inner->SetGain(it->second.Inner, gain);
}

void LateStartBackend::SetPaused(VoiceId voice, bool paused) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    it->second.Paused = paused;
    if (it->second.Inner) _inner->SetPaused(it->second.Inner, paused);
}

void LateStartBackend::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    if (it->second.Inner) _inner->Stop(it->second.Inner);
    _voices.erase(it);
}

bool LateStartBackend::IsPlaying(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.Inner && _inner->IsPlaying(it->second.Inner);
}

void LateStartBackend::Update(float seconds) {
    _inner->Update(seconds);
    // Voices that ended on their own are forgotten (a paused one is not playing, yet not ended).
    std::erase_if(_voices, [this](const auto& entry) {
        const Voice& v = entry.second;
        return !v.Inner || (!v.Paused && !_inner->IsPlaying(v.Inner));
    });
}

} // namespace Platform::Audio
