#pragma once
// Plays clips. The main clip plays with Play (optionally looping); PlayOneShot layers extra
// sounds over it. Volume and Mute apply at once to everything the source is playing.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

#include <vector>

namespace Platform::Audio {

class AudioSource : public Behaviour {
public:
    ClipPtr Clip;
    bool Loop = false;
    bool PlayOnActivate = false;

    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);

    /// Starts the main clip from the beginning; on a source that is not active yet (a child whose
    /// parent's start asks for it), as soon as it becomes active.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }
    /// Plays a clip once over whatever is playing, at volume × scale.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    /// One-shots still playing.
    size_t OneShotCount() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    AudioBackend* Backend() const;
    float Gain(float scale) const { return _mute ? 0.0f : _volume * scale; }
    void Refresh();

    float _volume = 1.0f;
    bool _mute = false;
    bool _paused = false;
    bool _playWhenActive = false;
    VoiceId _voice = 0;
    struct OneShot {
        VoiceId Voice;
        float Scale;
    };
    mutable std::vector<OneShot> _oneShots;
};

} // namespace Platform::Audio
