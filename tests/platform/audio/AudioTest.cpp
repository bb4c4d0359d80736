#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/LateStartBackend.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Platform;
using namespace Platform::Audio;
using Platform::Testing::TestRuntime;

namespace {

// A backend that records gains, to see what a listener would hear.
class RecordingBackend final : public AudioBackend {
public:
    std::unique_ptr<AudioBackend> inner = MakeNullBackend();
    std::map<VoiceId, float> gains;
    const char* Name() const override { return "recording"; }
    VoiceId Play(const ClipPtr& c, float g, bool loop) override {
        VoiceId v = inner->Play(c, g, loop);
        gains[v] = g;
        return v;
    }
    void SetGain(VoiceId v, float g) override { gains[v] = g; }
    void SetPaused(VoiceId v, bool p) override { inner->SetPaused(v, p); }
    void Stop(VoiceId v) override { inner->Stop(v); }
    bool IsPlaying(VoiceId v) const override { return inner->IsPlaying(v); }
    void Update(float s) override { inner->Update(s); }
};

TEST(AudioTest, ProceduralClipsAreShortClickAndSeamlessLoop) {
    auto click = MakeProceduralClip("click");
    auto music = MakeProceduralClip("music");
    ASSERT_TRUE(click && music);
    EXPECT_LT(click->Length(), 0.1f);
    EXPECT_GT(music->Length(), 5.0f);
    // The loop point joins smoothly: the last and first samples are close.
    EXPECT_LT(std::abs(int(music->Samples.front()) - int(music->Samples.back())), 4000);
    EXPECT_EQ(MakeProceduralClip("nope"), nullptr);
}

TEST(AudioTest, RoundEndPhrasesAreShortAudibleAndEndInSilence) {
    for (const char* name : {"jingle", "lose"}) {
        auto clip = MakeProceduralClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->Length(), 0.4f) << name;
        EXPECT_LT(clip->Length(), 1.5f) << name;
        int peak = 0;
        for (int16_t v : clip->Samples)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 10000) << name;
        // Faded out, so the phrase does not end in a click.
        EXPECT_LT(std::abs(int(clip->Samples.back())), 200) << name;
    }
}

TEST(AudioTest, ShotJumpSoundsAreShortAudibleAndEndInSilence) {
    struct Case {
        const char* name;
        float minLength, maxLength;
    } cases[] = {
        {"whoosh", 0.2f, 0.8f}, {"timeslow", 0.5f, 1.5f}, {"tick", 0.01f, 0.1f}, {"fastshot", 0.05f, 0.3f}};
    for (const Case& c : cases) {
        auto clip = MakeProceduralClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_EQ(clip->Name, c.name);
        EXPECT_GT(clip->Length(), c.minLength) << c.name;
        EXPECT_LT(clip->Length(), c.maxLength) << c.name;
        int peak = 0;
        for (int16_t v : clip->Samples)
            peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 10000) << c.name;
        EXPECT_LT(std::abs(int(clip->Samples.back())), 200) << c.name;
    }
}

TEST(AudioTest, MuteSilencesWhatIsAlreadyPlayingWithoutRestarting) {
    TestRuntime rt;
    auto backend = std::make_unique<RecordingBackend>();
    auto* rec = backend.get();
    AudioSystem audio(rt.GetEngine(), std::move(backend));
    auto& source = rt.Create("Sound").AddComponent<AudioSource>();
    source.SetVolume(0.5f);
    source.PlayOneShot(MakeProceduralClip("click"), 0.8f);
    source.Clip = MakeProceduralClip("music");
    source.Loop = true;
    source.Play();
    ASSERT_EQ(rec->gains.size(), 2u);
    source.SetMute(true);
    for (auto& [v, g] : rec->gains)
        EXPECT_EQ(g, 0.0f);
    source.SetMute(false);
    EXPECT_FLOAT_EQ(rec->gains.begin()->second, 0.4f);
    EXPECT_EQ(rec->gains.size(), 2u); // nothing restarted
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioTest, NullBackendKeepsTimeOnTheRealClock) {
    TestRuntime rt;
    AudioSystem audio(rt.GetEngine(), MakeNullBackend());
    auto& source = rt.Create("Sound").AddComponent<AudioSource>();
    source.PlayOneShot(MakeProceduralClip("click"));
    EXPECT_EQ(source.OneShotCount(), 1u);
    rt.SetTimeScale(0.0f); // sounds run on real time
    rt.Step(10);
    EXPECT_EQ(source.OneShotCount(), 0u);
    source.Clip = MakeProceduralClip("click");
    source.Play();
    source.Pause();
    rt.Step(10);
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioTest, PlayAskedOfAnInactiveSourceStartsWhenItActivatesUnlessStopped) {
    TestRuntime rt;
    AudioSystem audio(rt.GetEngine(), MakeNullBackend());
    auto& object = rt.Create("Music");
    auto& source = object.AddComponent<AudioSource>();
    source.Clip = MakeProceduralClip("music");
    source.Loop = true;
    for (bool stopFirst : {false, true}) {
        object.SetActive(false);
        source.Play();
        if (stopFirst) source.Stop();
        EXPECT_FALSE(source.IsPlaying());
        object.SetActive(true);
        EXPECT_EQ(source.IsPlaying(), !stopFirst) << "stopped first: " << stopFirst;
    }
}

TEST(AudioTest, LateStartCarriesTheLoopOverAtItsStateAndDropsShortSounds) {
    LateStartBackend late;
    const ClipPtr music = MakeProceduralClip("music"), click = MakeProceduralClip("click");
    const VoiceId loop = late.Play(music, 0.5f, true);
    const VoiceId shot = late.Play(click, 1.0f, false);
    const VoiceId stopped = late.Play(music, 1.0f, true);
    late.Stop(stopped);
    ASSERT_TRUE(loop && shot);
    EXPECT_TRUE(late.IsPlaying(loop) && late.IsPlaying(shot));
    late.SetGain(loop, 0.3f);
    late.SetPaused(loop, true);
    late.Update(1.0f); // the click ends, the paused loop stays
    EXPECT_FALSE(late.Start(nullptr));
    EXPECT_FALSE(late.Started());

    auto device = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = device.get();
    ASSERT_TRUE(late.Start(std::move(device)));
    EXPECT_FALSE(late.Start(std::make_unique<RecordingBackend>()));
    EXPECT_STREQ(late.Name(), "recording");
    ASSERT_EQ(rec->gains.size(), 1u); // the loop alone, neither the click nor the stopped loop
    const VoiceId onDevice = rec->gains.begin()->first;
    EXPECT_FLOAT_EQ(rec->gains[onDevice], 0.3f);
    EXPECT_FALSE(late.IsPlaying(loop)); // still paused, now on the device
    EXPECT_FALSE(late.IsPlaying(shot));
    late.SetPaused(loop, false);
    late.SetGain(loop, 0.8f);
    EXPECT_TRUE(late.IsPlaying(loop));
    EXPECT_FLOAT_EQ(rec->gains[onDevice], 0.8f);
    const VoiceId later = late.Play(click, 1.0f, false); // plays straight on the device
    EXPECT_TRUE(later && later != loop && late.IsPlaying(later));
    EXPECT_EQ(rec->gains.size(), 2u);
    late.Stop(loop);
    EXPECT_FALSE(rec->IsPlaying(onDevice));
}

TEST(AudioTest, OpenAlNullDeviceWorksWhenAvailable) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    TestRuntime rt;
    auto backend = MakeOpenAlBackend();
    if (!backend) GTEST_SKIP() << "no OpenAL device";
    AudioSystem audio(rt.GetEngine(), std::move(backend));
    auto& source = rt.Create("Music").AddComponent<AudioSource>();
    source.Clip = MakeProceduralClip("music");
    source.Loop = true;
    source.Play();
    rt.Step(3);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
