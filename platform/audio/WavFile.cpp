#include "platform/audio/WavFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Platform::Audio {

ClipPtr LoadWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, data.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, data.data() + at, 2);
        return v;
    };
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    size_t at = 12;
    auto clip = std::make_shared<AudioClip>();
    while (at + 8 <= data.size()) {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        if (body + size > data.size()) break;
        if (std::memcmp(data.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (u16(body) != 1) {
                error = path + ": only PCM WAV files are supported";
                return nullptr;
            }
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(data.data() + at, "data", 4) == 0) {
            if (bits != 16 || channels < 1 || channels > 2 || rate <= 0) {
                error = path + ": need 16-bit mono or stereo PCM";
                return nullptr;
            }
            size_t frames = size / size_t(2 * channels);
            clip->Samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += int16_t(u16(body + (i * size_t(channels) + size_t(c)) * 2));
                clip->Samples[i] = int16_t(sum / channels);
            }
            clip->SampleRate = rate;
            clip->Name = path;
            return clip;
        }
        at = body + size + (size & 1);
    }
    error = path + ": no audio data";
    return nullptr;
}

} // namespace Platform::Audio
