#include "platform/audio/WavFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>

using namespace Platform;
using namespace Platform::Audio;

namespace {

// Little-endian WAV bytes, built chunk by chunk.
struct WavBytes {
    std::string bytes;
    void U16(uint16_t v) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    }
    void U32(uint32_t v) {
        U16(uint16_t(v & 0xFFFF));
        U16(uint16_t(v >> 16));
    }
    void Chunk(const char* id, const std::string& body) {
        bytes += id;
        U32(uint32_t(body.size()));
        bytes += body;
        if (body.size() & 1) bytes += '\0'; // chunks are padded to an even length
    }
    static std::string Format(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
        WavBytes f;
        f.U16(format);
        f.U16(channels);
        f.U32(rate);
        f.U32(rate * channels * bits / 8);
        f.U16(uint16_t(channels * bits / 8));
        f.U16(bits);
        return f.bytes;
    }
    static std::string Samples(std::initializer_list<int16_t> values) {
        WavBytes d;
        for (int16_t v : values)
            d.U16(uint16_t(v));
        return d.bytes;
    }
    std::string File() const { return "RIFF" + WavBytes::Size(bytes.size() + 4) + "WAVE" + bytes; }
    static std::string Size(size_t n) {
        WavBytes s;
        s.U32(uint32_t(n));
        return s.bytes;
    }
};

std::string Write(const Testing::TempDir& dir, const char* name, const std::string& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(WavFileTest, AStereoFileIsReadPastOtherChunksAndMixedDownToMono) {
    Testing::TempDir dir;
    WavBytes wav;
    wav.Chunk("fmt ", WavBytes::Format(1, 2, 22050, 16));
    wav.Chunk("LIST", "odd"); // a chunk of odd length the reader must step over
    wav.Chunk("data", WavBytes::Samples({1000, 3000, -2000, -4000, 32767, 32767}));
    std::string error;
    ClipPtr clip = LoadWav(Write(dir, "stereo.wav", wav.File()), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->SampleRate, 22050);
    ASSERT_EQ(clip->Samples.size(), 3u);
    EXPECT_EQ(clip->Samples[0], 2000);
    EXPECT_EQ(clip->Samples[1], -3000);
    EXPECT_EQ(clip->Samples[2], 32767);
    EXPECT_NEAR(clip->Length(), 3.0f / 22050.0f, 1e-7f);
}

TEST(WavFileTest, FilesItCannotReadAreReportedByName) {
    Testing::TempDir dir;
    WavBytes eightBit;
    eightBit.Chunk("fmt ", WavBytes::Format(1, 1, 8000, 8));
    eightBit.Chunk("data", "ab");
    WavBytes compressed;
    compressed.Chunk("fmt ", WavBytes::Format(3, 1, 8000, 32));
    WavBytes noData;
    noData.Chunk("fmt ", WavBytes::Format(1, 1, 8000, 16));
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Expected;
    };
    const Case cases[] = {
        {"text.wav", "not a wav", "not a WAV file"},
        {"eight.wav", eightBit.File(), "need 16-bit mono or stereo PCM"},
        {"float.wav", compressed.File(), "only PCM WAV files are supported"},
        {"empty.wav", noData.File(), "no audio data"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = Write(dir, c.Name, c.Bytes);
        EXPECT_EQ(LoadWav(path, error), nullptr) << c.Name;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.Name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.Name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(LoadWav((dir / "missing.wav").string(), error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
