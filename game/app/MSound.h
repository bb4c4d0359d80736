#pragma once
// Plays named sounds and music from the sounds config on two audio sources, and mutes both while
// sound is switched off. Every UI button click plays the click sound.

#include "framework/core/managers/Manager.h"
#include "game/configs/FeedbackConfigs.h"
#include "platform/assets/References.h"
#include "platform/audio/AudioSource.h"
#include "platform/rx/ReactiveProperty.h"

#include <unordered_map>

namespace Ketch::AppManagers {

class MSound : public Loomwork::Core::ManagersCore::Manager<MSound> {
public:
    Platform::Rx::ReactiveProperty<bool> SoundEnabled{true};
    Platform::Rx::ReactiveProperty<bool> MusicEnabled{true};

    void PlaySound(Configs::SoundTypes type);
    void PlaySound(const Platform::Audio::ClipPtr& clip, float volume);
    void PlayMusic(Configs::MusicTypes type);
    void PauseMusic();
    void ResumeMusic();

    static void Describe(Platform::Assets::Fields<MSound>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MSoundSettings;
    Platform::Audio::ClipPtr ClipFor(const std::string& name);
    void PlayWithParameters(const Configs::AudioClipParameters& parameters);
    void PlayMusicWithParameters(const Configs::AudioClipParameters& parameters);

    Platform::Assets::AssetRef<Configs::SoundsConfig> _soundsConfig;
    Platform::Ref<Platform::Audio::AudioSource> _musicSource;
    Platform::Ref<Platform::Audio::AudioSource> _soundSource;
    std::unordered_map<std::string, Platform::Audio::ClipPtr> _clips;
};

/// Plays named vibrations: a haptic preset where the device has haptics, a plain timed vibration
/// otherwise. Obeys the vibration switch of the saved data.
class MVibrations : public Loomwork::Core::ManagersCore::Manager<MVibrations> {
public:
    Platform::Rx::ReactiveProperty<bool> VibrationsEnabled{true};

    void PlayVibration(Configs::VibrationsTypes type);

    static void Describe(Platform::Assets::Fields<MVibrations>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;

private:
    friend struct MSoundSettings;
    Platform::Assets::AssetRef<Configs::VibrationsConfig> _vibrationsConfig;
    bool _enableLog = false;
    double _lastVibrationStartTime = -1.0;
};

/// Any code may ask for a vibration without holding the manager.
class Vibrations {
public:
    static void PlayVibration(Configs::VibrationsTypes type);
};

} // namespace Ketch::AppManagers
