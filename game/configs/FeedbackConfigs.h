#pragma once
// Named sounds, music and vibrations, as designers author them.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/Fields.h"

#include <map>
#include <string>

namespace Ketch::Configs {

enum class MusicTypes { DefaultMusic = 0 };
enum class SoundTypes { UIButtonClick = 0, PlaceHolder1 = 1, PlaceHolder2 = 2, PlaceHolder3 = 3 };
enum class VibrationsTypes { UIButtonClick = 0, RoundWin = 1, RoundLose = 2, DamageTaken = 3 };

inline void Describe(Platform::Assets::EnumNames<MusicTypes>& e) {
    e("DefaultMusic", MusicTypes::DefaultMusic);
}
inline void Describe(Platform::Assets::EnumNames<SoundTypes>& e) {
    e("UIButtonClick", SoundTypes::UIButtonClick)("PlaceHolder1", SoundTypes::PlaceHolder1)(
        "PlaceHolder2", SoundTypes::PlaceHolder2)("PlaceHolder3", SoundTypes::PlaceHolder3);
}
inline void Describe(Platform::Assets::EnumNames<VibrationsTypes>& e) {
    e("UIButtonClick", VibrationsTypes::UIButtonClick)("RoundWin", VibrationsTypes::RoundWin)(
        "RoundLose", VibrationsTypes::RoundLose)("DamageTaken", VibrationsTypes::DamageTaken);
}

/// A clip and its volume. The clip is a procedural clip by name ("click", "music") or a WAV file
/// under the content root; empty means none.
struct AudioClipParameters {
    std::string Clip;
    float Volume = 1.0f;
    static void Describe(Platform::Assets::Fields<AudioClipParameters>& f) {
        f.Field("Clip", &AudioClipParameters::Clip).Field("Volume", &AudioClipParameters::Volume);
    }
};

class SoundsConfig : public Platform::Assets::ConfigAsset {
public:
    std::map<MusicTypes, AudioClipParameters> Music;
    std::map<SoundTypes, AudioClipParameters> Sounds;
    static void Describe(Platform::Assets::Fields<SoundsConfig>& f) {
        f.Field("Music", &SoundsConfig::Music).Field("Sounds", &SoundsConfig::Sounds);
    }
};

struct VibrationParameters {
    /// Haptic preset where haptics are supported: 0 selection … 6 heavy impact, 7 none.
    int HapticType = 7;
    bool UseCustom = false;
    int Duration = 10; // milliseconds
    int Strength = 10; // the device's amplitude scale
    static void Describe(Platform::Assets::Fields<VibrationParameters>& f) {
        f.Field("HapticType", &VibrationParameters::HapticType)
            .Field("UseCustom", &VibrationParameters::UseCustom)
            .Field("Duration", &VibrationParameters::Duration)
            .Field("Strength", &VibrationParameters::Strength);
    }
};

class VibrationsConfig : public Platform::Assets::ConfigAsset {
public:
    std::map<VibrationsTypes, VibrationParameters> Vibrations;
    static void Describe(Platform::Assets::Fields<VibrationsConfig>& f) {
        f.Field("Vibrations", &VibrationsConfig::Vibrations);
    }
};

} // namespace Ketch::Configs
