#pragma once
// What the audio system needs from a device: voices that play a clip with a gain, optionally
// looping. The OpenAL backend plays them; the null backend only keeps time, so code that asks
// whether a sound is still playing behaves the same headless.

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

/// A backend's voices by id: a short list with room made up front that keeps its room, so a sound
/// started in play allocates nothing.
template <class Voice> class VoiceTable {
public:
    VoiceTable() { _entries.reserve(32); } // a busy moment's voices, up front
    Voice* Find(VoiceId id) {
        for (Entry& e : _entries)
            if (e.Id == id) return &e.Value;
        return nullptr;
    }
    const Voice* Find(VoiceId id) const { return const_cast<VoiceTable*>(this)->Find(id); }
    void Add(VoiceId id, Voice voice) { _entries.push_back({id, std::move(voice)}); }
    void Erase(VoiceId id) {
        std::erase_if(_entries, [id](const Entry& e) { return e.Id == id; });
    }
    /// Drops the voices for which `done(voice)` is true.
    template <class F> void EraseIf(F done) {
        std::erase_if(_entries, [&](Entry& e) { return done(e.Value); });
    }
    template <class F> void Each(F f) {
        for (Entry& e : _entries)
            f(e.Value);
    }

private:
    struct Entry {
        VoiceId Id;
        Voice Value;
    };
    std::vector<Entry> _entries;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
/// Null when no audio device can be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend();

} // namespace Platform::Audio
