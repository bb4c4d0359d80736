#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Platform::Audio {

namespace {
constexpr size_t kOneShotRoom = 8;
} // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : _engine(engine), _backend(backend ? std::move(backend) : MakeNullBackend()) {
    _engine.SetService<AudioSystem>(this);
    _engine.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    _engine.RemoveSystem(this);
    if (_engine.Service<AudioSystem>() == this) _engine.SetService<AudioSystem>(nullptr);
}

std::unique_ptr<AudioBackend> AudioSystem::DefaultBackend(bool headless) {
    if (headless) return MakeNullBackend();
    if (auto openal = MakeOpenAlBackend()) return openal;
    Log::Warning("No audio device could be opened; playing silently");
    return MakeNullBackend();
}

void AudioSystem::OnEndFrame() {
    _backend->Update(_engine.GetTime().UnscaledDeltaTime());
}

// ---------------------------------------------------------------------------------------------

AudioBackend* AudioSource::Backend() const {
    if (!Engine::HasCurrent()) return nullptr;
    auto* system = Object().GetEngine().Service<AudioSystem>();
    return system ? &system->Backend() : nullptr;
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    Refresh();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    Refresh();
}

void AudioSource::Refresh() {
    auto* b = Backend();
    if (!b) return;
    if (_voice) b->SetGain(_voice, Gain(1.0f));
    for (auto& s : _oneShots)
        b->SetGain(s.Voice, Gain(s.Scale));
}

void AudioSource::Play() {
    auto* b = Backend();
    if (!b) return;
    if (!IsActive()) {
        _playWhenActive = Clip != nullptr;
        return;
    }
    if (_voice) b->Stop(_voice);
    _paused = false;
    _voice = Clip ? b->Play(Clip, Gain(1.0f), Loop) : 0;
}

void AudioSource::Stop() {
    _playWhenActive = false;
    auto* b = Backend();
    if (b && _voice) b->Stop(_voice);
    _voice = 0;
    _paused = false;
}

void AudioSource::Pause() {
    auto* b = Backend();
    if (!b || !_voice || _paused) return;
    _paused = true;
    b->SetPaused(_voice, true);
}

void AudioSource::UnPause() {
    auto* b = Backend();
    if (!b || !_voice || !_paused) return;
    _paused = false;
    b->SetPaused(_voice, false);
}

bool AudioSource::IsPlaying() const {
    auto* b = Backend();
    return b && _voice && !_paused && b->IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    auto* b = Backend();
    if (!b || !clip || !IsActive()) return;
    std::erase_if(_oneShots, [&](const OneShot& s) { return !b->IsPlaying(s.Voice); });
    // Room for a burst of layered sounds the first time: a source's first shot in play adds none after.
    if (_oneShots.capacity() == 0) _oneShots.reserve(kOneShotRoom);
    if (VoiceId v = b->Play(clip, Gain(volumeScale), false)) _oneShots.push_back({v, volumeScale});
}

size_t AudioSource::OneShotCount() const {
    auto* b = Backend();
    if (!b) return 0;
    std::erase_if(_oneShots, [&](const OneShot& s) { return !b->IsPlaying(s.Voice); });
    return _oneShots.size();
}

void AudioSource::OnActivate() {
    const bool asked = _playWhenActive;
    _playWhenActive = false;
    if (PlayOnActivate || asked) Play();
}

void AudioSource::OnDeactivate() {
    Stop();
    if (auto* b = Backend())
        for (auto& s : _oneShots)
            b->Stop(s.Voice);
    _oneShots.clear();
}

void AudioSource::OnDestroy() {
    OnDeactivate();
}

} // namespace Platform::Audio
