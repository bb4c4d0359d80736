#include "platform/audio/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>

namespace Platform::Audio {

namespace {
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {}
    ~OpenAlBackend() override {
        _voices.Each([](Voice& v) { alDeleteSources(1, &v.source); });
        for (auto& [clip, buffer] : _buffers)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }
    const char* Name() const override { return "openal"; }

    VoiceId Play(const ClipPtr& clip, float gain, bool loop) override {
        if (!clip || clip->Samples.empty()) return 0;
        ALuint buffer = BufferFor(clip);
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcef(source, AL_GAIN, gain);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcePlay(source);
        VoiceId id = _next++;
        _voices.Add(id, {source, clip});
        return id;
    }
    void SetGain(VoiceId voice, float gain) override {
        if (auto* v = Find(voice)) alSourcef(v->source, AL_GAIN, gain);
    }
    void SetPaused(VoiceId voice, bool paused) override {
        if (auto* v = Find(voice)) paused ? alSourcePause(v->source) : alSourcePlay(v->source);
    }
    void Stop(VoiceId voice) override {
        Voice* v = Find(voice);
        if (!v) return;
        alSourceStop(v->source);
        alDeleteSources(1, &v->source);
        _voices.Erase(voice);
    }
    bool IsPlaying(VoiceId voice) const override {
        const Voice* v = _voices.Find(voice);
        if (!v) return false;
        ALint state = 0;
        alGetSourcei(v->source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void Update(float) override {
        // Free voices that finished on their own.
        _voices.EraseIf([](Voice& v) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_STOPPED) return false;
            alDeleteSources(1, &v.source);
            return true;
        });
    }

private:
    struct Voice {
        ALuint source;
        ClipPtr clip; // keeps the buffer's clip alive while it plays
    };
    Voice* Find(VoiceId id) { return _voices.Find(id); }
    ALuint BufferFor(const ClipPtr& clip) {
        auto it = _buffers.find(clip.get());
        if (it != _buffers.end()) return it->second;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, clip->Samples.data(), ALsizei(clip->Samples.size() * 2),
                     clip->SampleRate);
        _buffers[clip.get()] = buffer;
        _clips.push_back(clip);
        return buffer;
    }

    ALCdevice* _device;
    ALCcontext* _context;
    VoiceTable<Voice> _voices;
    std::unordered_map<const AudioClip*, ALuint> _buffers;
    std::vector<ClipPtr> _clips; // buffered clips stay alive with their buffers
    VoiceId _next = 1;
};
} // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

} // namespace Platform::Audio
