#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/app/MSound.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/DeviceServices.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
struct MSoundSettings {
    static void Wire(MSound& m, std::shared_ptr<Configs::SoundsConfig> config,
                     Platform::Audio::AudioSource& music, Platform::Audio::AudioSource& sound) {
        m._soundsConfig = Platform::Assets::AssetRef<Configs::SoundsConfig>("test", std::move(config));
        m._musicSource = Platform::Ref(&music);
        m._soundSource = Platform::Ref(&sound);
    }
    static void Wire(MVibrations& m, std::shared_ptr<Configs::VibrationsConfig> config) {
        m._vibrationsConfig =
            Platform::Assets::AssetRef<Configs::VibrationsConfig>("test", std::move(config));
    }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using namespace Ketch::AppManagers;
using Ketch::Configs::SoundTypes;
using Ketch::Configs::VibrationsTypes;
using Loomwork::Core::ManagersCore::Managers;
using Platform::Testing::TestRuntime;

namespace {

// Counts what reaches the device.
struct CountingDevice final : Device::DeviceServices {
    int vibrations = 0;
    bool SupportsHaptics() const override { return false; }
    void PlayHaptic(Device::HapticPreset) override {}
    void Vibrate(int, int) override { ++vibrations; }
    Device::OpenUrlResult OpenUrl(const std::string&) override { return {true, {}}; }
    Device::ScreenRect SafeArea() const override { return {}; }
    Device::ScreenRect Screen() const override { return {}; }
    std::string PackageId() const override { return "test"; }
};

struct FeedbackFixture {
    TestRuntime rt;
    std::unique_ptr<Storage::PrefsStore> prefs =
        std::make_unique<Storage::PrefsStore>(std::make_unique<Storage::MemoryPrefsBackend>());
    Audio::AudioSystem audio{rt.GetEngine(), Audio::MakeNullBackend()};
    CountingDevice device;
    MData* data = nullptr;
    MSound* sound = nullptr;
    MVibrations* vibrations = nullptr;
    Audio::AudioSource* music = nullptr;
    Audio::AudioSource* effects = nullptr;

    FeedbackFixture() {
        rt.GetEngine().SetService(prefs.get());
        rt.GetEngine().SetService<Device::DeviceServices>(&device);
        auto sounds = std::make_shared<Ketch::Configs::SoundsConfig>();
        sounds->Sounds[SoundTypes::UIButtonClick] = {"click", 0.8f};
        sounds->Music[Ketch::Configs::MusicTypes::DefaultMusic] = {"music", 0.5f};
        auto vibes = std::make_shared<Ketch::Configs::VibrationsConfig>();
        vibes->Vibrations[VibrationsTypes::DamageTaken] = {};
        Engine::BuildScope scope(rt.GetEngine());
        data = &rt.Create("MData").AddComponent<MData>();
        auto& o = rt.Create("MSound");
        music = &o.AddComponent<Audio::AudioSource>();
        effects = &o.AddComponent<Audio::AudioSource>();
        sound = &o.AddComponent<MSound>();
        MSoundSettings::Wire(*sound, sounds, *music, *effects);
        vibrations = &rt.Create("MVibrations").AddComponent<MVibrations>();
        MSoundSettings::Wire(*vibrations, vibes);
    }
    ~FeedbackFixture() {
        rt.GetEngine().Shutdown();
        rt.GetEngine().SetService<Device::DeviceServices>(nullptr);
    }
};

TEST(FeedbackTest, SwitchingSoundOffMutesWhatPlaysWithoutRestarting) {
    FeedbackFixture f;
    f.rt.StepSeconds(31); // no UI manager here: its resolution times out, then the manager registers
    ASSERT_EQ(Managers::Resolve<MSound>(), f.sound);
    f.sound->PlayMusic(Ketch::Configs::MusicTypes::DefaultMusic);
    f.sound->PlaySound(SoundTypes::UIButtonClick);
    EXPECT_TRUE(f.music->IsPlaying());
    EXPECT_EQ(f.effects->OneShotCount(), 1u);
    f.data->SoundEnabled.SetValue(false);
    EXPECT_TRUE(f.music->Mute());
    EXPECT_TRUE(f.music->IsPlaying());
    f.sound->PlaySound(SoundTypes::UIButtonClick); // silent while off: nothing new plays
    EXPECT_EQ(f.effects->OneShotCount(), 1u);
    f.data->SoundEnabled.SetValue(true);
    EXPECT_FALSE(f.music->Mute());
    f.sound->PlaySound(SoundTypes::PlaceHolder1);
    EXPECT_EQ(f.rt.Infos("[SoundManager]: PlaceHolder1 sound is missing"), 1u);
}

TEST(FeedbackTest, DefaultVibrationsAreThrottledAndObeyTheSwitch) {
    FeedbackFixture f;
    f.rt.Step(3);
    f.vibrations->PlayVibration(VibrationsTypes::DamageTaken);
    f.vibrations->PlayVibration(VibrationsTypes::DamageTaken); // within 0.011 s: dropped
    EXPECT_EQ(f.device.vibrations, 1);
    f.rt.Step(2);
    Vibrations::PlayVibration(VibrationsTypes::DamageTaken);
    EXPECT_EQ(f.device.vibrations, 2);
    f.data->VibrationEnabled.SetValue(false);
    f.rt.Step(2);
    f.vibrations->PlayVibration(VibrationsTypes::DamageTaken);
    EXPECT_EQ(f.device.vibrations, 2);
    f.data->VibrationEnabled.SetValue(true);
    f.vibrations->PlayVibration(VibrationsTypes::RoundWin);
    EXPECT_EQ(f.rt.Infos("RoundWin vibration is missing"), 1u);
}

} // namespace
