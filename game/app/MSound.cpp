#include "game/app/MSound.h"

#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/Events.h"
#include "game/app/MData.h"
#include "game/player/CombatEvents.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/assets/EnumNames.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/device/DeviceServices.h"

#include <functional>

namespace Ketch::AppManagers {

using namespace Platform;
using Loomwork::Core::ManagersCore::Managers;

namespace {
// The sound list has no named slots for the round's end; the first two spare ones carry them.
constexpr Configs::SoundTypes kRoundWinSound = Configs::SoundTypes::PlaceHolder1;
constexpr Configs::SoundTypes kRoundLoseSound = Configs::SoundTypes::PlaceHolder2;

/// Runs `onClick` on every UI button click, once the UI manager is there; the caller's
/// initialisation does not wait for it (a scene without UI still gets sound and vibration).
Tasks::Task<> SubscribeToUiClicks(Ref<Behaviour> owner, Rx::DisposableBag* bag,
                                  std::function<void()> onClick) {
    auto* ui = co_await Managers::ResolveAsync<Loomwork::Core::UI::UIManager>();
    if (!owner || !ui) co_return;
    ui->UiButtonClicked.Subscribe(std::move(onClick)).AddTo(*bag);
}

void OnUiButtonClicks(Behaviour& owner, Rx::DisposableBag& bag, std::function<void()> onClick) {
    Loomwork::Core::TaskExtension::RunParallel(
        SubscribeToUiClicks(Ref<Behaviour>(&owner), &bag, std::move(onClick)));
}
} // namespace

void MSound::Describe(Assets::Fields<MSound>& f) {
    f.Field("_soundsConfig", &MSound::_soundsConfig)
        .Field("_musicSource", &MSound::_musicSource)
        .Field("_soundSource", &MSound::_soundSource);
}

Tasks::Task<> MSound::ManagerInitialization() {
    bool ok = true;
    if (!_soundsConfig) Log::Error("[SoundManager]: SoundConfig is not stated"), ok = false;
    if (!_musicSource) Log::Error("[SoundManager]: MusicSource is not stated"), ok = false;
    if (!_soundSource) Log::Error("[SoundManager]: SoundSource is not stated"), ok = false;
    if (!ok) {
        Log::Error("[SoundManager]: Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    SoundEnabled
        .Subscribe([this](bool on) {
            if (auto* m = _musicSource.Get()) m->SetMute(!on);
            if (auto* s = _soundSource.Get()) s->SetMute(!on);
        })
        .AddTo(LifetimeDisposables);
    // Music that could not start while the switch was off starts when it goes on.
    MusicEnabled
        .Subscribe([this](bool on) {
            if (auto* m = _musicSource.Get(); on && m && m->Clip && !m->IsPlaying() && !m->IsPaused())
                m->Play();
        })
        .AddTo(LifetimeDisposables);
    if (MData* data = co_await Managers::ResolveAsync<MData>()) {
        data->SoundEnabled
            .Subscribe([this](bool on) {
                SoundEnabled.SetValue(on);
                MusicEnabled.SetValue(on);
            })
            .AddTo(LifetimeDisposables);
    }
    Events::RoundFinished()
        .Subscribe([this](bool won) { PlaySound(won ? kRoundWinSound : kRoundLoseSound); })
        .AddTo(LifetimeDisposables);
    // One light loop under the menu and the play alike.
    PlayMusic(Configs::MusicTypes::DefaultMusic);
    OnUiButtonClicks(*this, LifetimeDisposables, [this] { PlaySound(Configs::SoundTypes::UIButtonClick); });
}

Audio::ClipPtr MSound::ClipFor(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = _clips.find(name);
    if (it != _clips.end()) return it->second;
    Audio::ClipPtr clip = Audio::MakeProceduralClip(name);
    if (!clip) {
        auto* content = Object().GetEngine().Service<Assets::ContentLibrary>();
        std::string error;
        if (content) clip = Audio::LoadWav((content->Root() / name).string(), error);
        if (!clip) LogError("cannot load the clip '" + name + "': " + error);
    }
    return _clips[name] = clip;
}

void MSound::PlaySound(Configs::SoundTypes type) {
    auto it = _soundsConfig->Sounds.find(type);
    if (it == _soundsConfig->Sounds.end()) {
        Log::Info("[SoundManager]: " + std::string(Assets::EnumName(type)) + " sound is missing");
        return;
    }
    PlayWithParameters(it->second);
}

void MSound::PlayWithParameters(const Configs::AudioClipParameters& p) {
    Audio::ClipPtr clip = ClipFor(p.Clip);
    if (!clip) {
        Log::Info("[SoundManager]: sound audio clip is missing");
        return;
    }
    PlaySound(clip, p.Volume);
}

void MSound::PlaySound(const Audio::ClipPtr& clip, float volume) {
    if (!SoundEnabled.Value()) return;
    if (auto* source = _soundSource.Get()) source->PlayOneShot(clip, volume);
}

void MSound::PlayMusic(Configs::MusicTypes type) {
    auto it = _soundsConfig->Music.find(type);
    if (it == _soundsConfig->Music.end()) {
        Log::Info("[SoundManager]: " + std::string(Assets::EnumName(type)) + " music is missing");
        return;
    }
    PlayMusicWithParameters(it->second);
}

void MSound::PlayMusicWithParameters(const Configs::AudioClipParameters& p) {
    Audio::ClipPtr clip = ClipFor(p.Clip);
    auto* music = _musicSource.Get();
    if (!clip) {
        Log::Info("[SoundManager]: music audio clip is missing");
        return;
    }
    if (!music) return;
    if (music->Clip != clip) {
        music->Clip = clip;
        music->SetVolume(p.Volume);
        music->Loop = true;
    }
    if (MusicEnabled.Value()) music->Play();
}

void MSound::PauseMusic() {
    if (auto* m = _musicSource.Get()) m->Pause();
}

void MSound::ResumeMusic() {
    if (auto* m = _musicSource.Get()) m->UnPause();
}

// ---------------------------------------------------------------------------------------------

void MVibrations::Describe(Assets::Fields<MVibrations>& f) {
    f.Field("_vibrationsConfig", &MVibrations::_vibrationsConfig)
        .Field("_enableLog", &MVibrations::_enableLog);
}

Tasks::Task<> MVibrations::ManagerInitialization() {
    if (!_vibrationsConfig) {
        LogError("VibrationsConfig is not stated");
        LogError("Couldn't initialize due to errors");
        AbortRegistration();
        co_return;
    }
    if (MData* data = co_await Managers::ResolveAsync<MData>())
        data->VibrationEnabled.Subscribe([this](bool on) { VibrationsEnabled.SetValue(on); })
            .AddTo(LifetimeDisposables);
    Components::CombatEvents::PlayerDamaged()
        .Subscribe([this] { PlayVibration(Configs::VibrationsTypes::DamageTaken); })
        .AddTo(LifetimeDisposables);
    OnUiButtonClicks(*this, LifetimeDisposables,
                     [this] { PlayVibration(Configs::VibrationsTypes::UIButtonClick); });
    Events::RoundFinished()
        .Subscribe([this](bool won) {
            PlayVibration(won ? Configs::VibrationsTypes::RoundWin : Configs::VibrationsTypes::RoundLose);
        })
        .AddTo(LifetimeDisposables);
}

void MVibrations::PlayVibration(Configs::VibrationsTypes type) {
    if (!VibrationsEnabled.Value()) return;
    auto it = _vibrationsConfig->Vibrations.find(type);
    std::string name(Assets::EnumName(type));
    if (it == _vibrationsConfig->Vibrations.end()) {
        Log(name + " vibration is missing");
        return;
    }
    if (Trace::IsOpen()) Trace::Write({{"type", "vibration"}, {"name", name}});
    auto* device = Object().GetEngine().Service<Device::DeviceServices>();
    if (!device) return;
    const Configs::VibrationParameters& p = it->second;
    if (device->SupportsHaptics()) {
        device->PlayHaptic(Device::HapticPreset(p.HapticType));
        if (_enableLog) Log("Played " + name + " vibration as Haptic");
        return;
    }
    double now = GameTime().TotalTime();
    if (p.UseCustom) {
        device->Vibrate(p.Duration, p.Strength);
    } else if (_lastVibrationStartTime < 0.0 || now - _lastVibrationStartTime > 0.011) {
        device->Vibrate(10, 10);
    }
    _lastVibrationStartTime = now;
    if (_enableLog) Log("Played " + name + " vibration");
}

void Vibrations::PlayVibration(Configs::VibrationsTypes type) {
    MVibrations* manager = Managers::Resolve<MVibrations>();
    if (!manager) {
        Platform::Log::Info("[MVibration]: Action failed. Vibration Manager is not initialized yet.");
        return;
    }
    manager->PlayVibration(type);
}

} // namespace Ketch::AppManagers
