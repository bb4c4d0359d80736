#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Platform::Audio {

namespace {
constexpr float kPi = 3.14159265358979f;

float NoteFrequency(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

std::shared_ptr<AudioClip> Click() {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = "click";
    const int rate = clip->SampleRate;
    const int n = rate * 45 / 1000;
    clip->Samples.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        float t = float(i) / float(rate);
        float env = std::exp(-t * 90.0f);
        // A pitched tick with a little body: two sines falling in pitch.
        float f = 1800.0f - 9000.0f * t;
        float s = 0.6f * std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * f * 0.5f * t);
        clip->Samples[size_t(i)] = int16_t(std::clamp(s * env, -1.0f, 1.0f) * 20000.0f);
    }
    return clip;
}

// A four-bar loop at 112 bpm: soft plucked chords, a bass line and a light hi-hat, with the
// ends matched so the loop is seamless.
std::shared_ptr<AudioClip> Music() {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = "music";
    const int rate = 22050;
    clip->SampleRate = rate;
    const float beat = 60.0f / 112.0f;
    const int beats = 16;
    const int n = int(float(rate) * beat * float(beats));
    std::vector<float> mix(size_t(n), 0.0f);
    // I–V–vi–IV in C major, as semitones from A4.
    const int chords[4][3] = {{-9, -5, -2}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};
    const int bass[4] = {-21, -14, -12, -16};
    // The loop is made while the game boots, so a note's three harmonics turn by a fixed rotation
    // each sample and its decay shrinks by a fixed factor: no sine or exponential per sample
    // (doubles keep the drift far below what 16 bits can hold).
    auto pluck = [&](float start, float freq, float length, float gain, float decay) {
        int s0 = int(start * float(rate));
        int len = int(length * float(rate));
        const double step = 2.0 * double(kPi) * double(freq) / double(rate);
        const double c1 = std::cos(step), s1 = std::sin(step);
        double re1 = 1.0, im1 = 0.0; // the first harmonic as a point on the unit circle
        double fall = 1.0;
        const double fallStep = std::exp(-double(decay) / double(rate));
        for (int i = 0; i < len; ++i) {
            int idx = (s0 + i) % n; // wraps into the start, keeping the loop seamless
            float t = float(i) / float(rate);
            // sin 2x and sin 3x from the first harmonic's point.
            const double im2 = 2.0 * re1 * im1;
            const double im3 = im1 * (3.0 - 4.0 * im1 * im1);
            const double s = im1 + 0.35 * im2 + 0.12 * im3;
            const float env = float(fall) * std::min(1.0f, t * 400.0f);
            mix[size_t(idx)] += gain * env * float(s);
            const double re = re1 * c1 - im1 * s1;
            im1 = re1 * s1 + im1 * c1;
            re1 = re;
            fall *= fallStep;
        }
    };
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            float t = float(bar * 4 + b) * beat;
            for (int note : chords[bar])
                pluck(t + (b % 2) * beat * 0.5f, NoteFrequency(note), beat * 1.5f, 0.07f, 5.0f);
            pluck(t, NoteFrequency(bass[bar]), beat * 0.9f, 0.22f, 3.0f);
            // Melody: a simple arpeggio on the off-beats.
            int top = chords[bar][(b + bar) % 3] + 12;
            pluck(t + beat * 0.5f, NoteFrequency(top), beat * 0.6f, 0.05f, 7.0f);
        }
    }
    // Hi-hat: short noise bursts from a fixed generator, so the clip is the same every run.
    uint32_t seed = 12345;
    for (int k = 0; k < beats * 2; ++k) {
        int s0 = int(float(k) * beat * 0.5f * float(rate));
        for (int i = 0; i < rate / 40; ++i) {
            seed = seed * 1664525u + 1013904223u;
            float noise = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
            float env = std::exp(-float(i) / float(rate) * 160.0f);
            mix[size_t((s0 + i) % n)] += 0.03f * env * noise;
        }
    }
    float peak = 0.0f;
    for (float v : mix)
        peak = std::max(peak, std::abs(v));
    float scale = peak > 0 ? 0.8f / peak : 1.0f;
    clip->Samples.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        clip->Samples[size_t(i)] = int16_t(mix[size_t(i)] * scale * 32767.0f);
    return clip;
}
struct Note {
    float Start;  // seconds
    int Semitone; // from A4
    float Length; // seconds
    float Gain;
};

/// Notes as soft bells: a sine with a touch of the octave (`bright`), a quick attack and an
/// exponential decay, normalised to a moderate peak.
std::shared_ptr<AudioClip> Phrase(const char* name, const std::vector<Note>& notes, float decay, float bright,
                                  float glide) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = name;
    const int rate = 22050;
    clip->SampleRate = rate;
    float end = 0.0f;
    for (const Note& note : notes)
        end = std::max(end, note.Start + note.Length);
    const int n = int(end * float(rate)) + 1;
    std::vector<float> mix(size_t(n), 0.0f);
    for (const Note& note : notes) {
        const float freq = NoteFrequency(note.Semitone);
        const int s0 = int(note.Start * float(rate));
        const int len = std::min(int(note.Length * float(rate)), n - s0);
        float phase = 0.0f;
        for (int i = 0; i < len; ++i) {
            const float t = float(i) / float(rate);
            // A falling glide makes a note sag (the lose sound); 0 keeps it steady.
            phase += 2 * kPi * freq * (1.0f - glide * t) / float(rate);
            const float release = std::min(1.0f, float(len - i) / (0.02f * float(rate)));
            const float env = std::exp(-t * decay) * std::min(1.0f, t * 300.0f) * release;
            const float v = std::sin(phase) + bright * std::sin(2 * phase) + 0.1f * std::sin(3 * phase);
            mix[size_t(s0 + i)] += note.Gain * env * v;
        }
    }
    float peak = 0.0f;
    for (float v : mix)
        peak = std::max(peak, std::abs(v));
    const float scale = peak > 0 ? 0.7f / peak : 1.0f;
    clip->Samples.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        clip->Samples[size_t(i)] = int16_t(mix[size_t(i)] * scale * 32767.0f);
    return clip;
}

// A bright rising arpeggio that lands on a held chord: the round is won.
std::shared_ptr<AudioClip> Jingle() {
    return Phrase("jingle",
                  {{0.00f, 3, 0.25f, 0.6f},
                   {0.09f, 7, 0.25f, 0.6f},
                   {0.18f, 10, 0.25f, 0.6f},
                   {0.27f, 15, 0.9f, 0.7f},
                   {0.27f, 10, 0.9f, 0.35f},
                   {0.27f, 3, 0.9f, 0.35f}},
                  4.0f, 0.45f, 0.0f);
}

// Two soft falling notes, darker and slower: the round is lost, calmly.
std::shared_ptr<AudioClip> Lose() {
    return Phrase("lose", {{0.0f, -5, 0.35f, 0.6f}, {0.28f, -9, 0.7f, 0.6f}, {0.28f, -21, 0.7f, 0.3f}}, 3.0f,
                  0.15f, 0.08f);
}

// A float mix scaled to `peak` of full range.
std::shared_ptr<AudioClip> FromMix(const char* name, int rate, const std::vector<float>& mix, float peak) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = name;
    clip->SampleRate = rate;
    float top = 0.0f;
    for (float v : mix)
        top = std::max(top, std::abs(v));
    const float scale = top > 0 ? peak / top : 1.0f;
    // The last 10 ms fade out, so no clip ends in a click.
    const size_t fade = std::min(mix.size(), size_t(rate / 100));
    clip->Samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const float release = std::min(1.0f, float(mix.size() - 1 - i) / float(fade));
        clip->Samples[i] = int16_t(std::clamp(mix[i] * scale * release, -1.0f, 1.0f) * 32767.0f);
    }
    return clip;
}

// Noise of our own (a fixed linear congruential sequence), so the clips are the same every run.
struct Noise {
    uint32_t State = 22222u;
    float Next() {
        State = State * 1664525u + 1013904223u;
        return float(State >> 8) / float(1u << 23) - 1.0f;
    }
};

// Air rushing past: noise through a resonant band that sweeps up and back, swelling and fading.
std::shared_ptr<AudioClip> Whoosh() {
    const int rate = 22050;
    const float length = 0.45f;
    const int n = int(length * float(rate));
    std::vector<float> mix(static_cast<size_t>(n));
    Noise noise;
    float low = 0.0f, band = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        const float centre = 300.0f + 1500.0f * std::sin(kPi * u);
        const float f = 2.0f * std::sin(kPi * centre / float(rate));
        // A state-variable filter: the band output rings around the sweeping centre.
        const float high = noise.Next() - low - 0.5f * band;
        band += f * high;
        low += f * band;
        mix[size_t(i)] = band * std::pow(std::sin(kPi * u), 1.5f);
    }
    return FromMix("whoosh", rate, mix, 0.7f);
}

// Time slowing down: a low tone that falls an octave and a half, with a slow beat and a soft tail.
std::shared_ptr<AudioClip> TimeSlow() {
    const int rate = 22050;
    const float length = 1.1f;
    const int n = int(length * float(rate));
    std::vector<float> mix(static_cast<size_t>(n));
    float phase = 0.0f, phase2 = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        const float u = t / length;
        const float freq = 180.0f * std::pow(2.0f, -1.5f * u);
        phase += 2 * kPi * freq / float(rate);
        phase2 += 2 * kPi * freq * 1.007f / float(rate);
        const float env = std::min(1.0f, t * 20.0f) * (1.0f - u) * (1.0f - u);
        mix[size_t(i)] = env * (std::sin(phase) + 0.6f * std::sin(phase2) + 0.25f * std::sin(2 * phase));
    }
    return FromMix("timeslow", rate, mix, 0.6f);
}

// A crisp high tick for a mark.
std::shared_ptr<AudioClip> Tick() {
    const int rate = 22050;
    const int n = rate * 35 / 1000;
    std::vector<float> mix(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        mix[size_t(i)] = std::exp(-t * 160.0f) *
                         (std::sin(2 * kPi * 2900.0f * t) + 0.4f * std::sin(2 * kPi * 4400.0f * t));
    }
    return FromMix("tick", rate, mix, 0.55f);
}

// A fast shot: a noise crack over a short falling thump.
std::shared_ptr<AudioClip> FastShot() {
    const int rate = 22050;
    const int n = rate * 160 / 1000;
    std::vector<float> mix(static_cast<size_t>(n));
    Noise noise;
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(rate);
        phase += 2 * kPi * (160.0f - 500.0f * t) / float(rate);
        mix[size_t(i)] = 0.8f * noise.Next() * std::exp(-t * 60.0f) + std::sin(phase) * std::exp(-t * 25.0f);
    }
    return FromMix("fastshot", rate, mix, 0.75f);
}
} // namespace

ClipPtr MakeProceduralClip(const std::string& name) {
    if (name == "click") return Click();
    if (name == "music") return Music();
    if (name == "jingle") return Jingle();
    if (name == "lose") return Lose();
    if (name == "whoosh") return Whoosh();
    if (name == "timeslow") return TimeSlow();
    if (name == "tick") return Tick();
    if (name == "fastshot") return FastShot();
    return nullptr;
}

} // namespace Platform::Audio
