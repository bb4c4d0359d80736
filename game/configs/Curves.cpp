#include "game/configs/Curves.h"

#include "framework/ui/UITweens.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <optional>
#include <string>

namespace Ketch::Configs {

namespace {

constexpr const char* kNoConfig =
    "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.";

/// The presets of one engine, absent until a CurvesConfig has been found.
struct CurvePresets final {
    explicit CurvePresets(Platform::Engine&) {}
    std::optional<Configs::CurvesDictionary> Presets;
};

} // namespace

const Platform::Math::AnimationCurve* Curves::GetPreset(Configs::CurveType type) {
    if (!Platform::Engine::HasCurrent()) {
        Platform::Log::Error(kNoConfig);
        return nullptr;
    }
    Platform::Engine& engine = Platform::Engine::Current();
    CurvePresets& state = engine.Get<CurvePresets>();
    if (!state.Presets) {
        auto* library = engine.Service<Platform::Assets::ContentLibrary>();
        auto config = library ? library->FindLoaded<Configs::CurvesConfig>() : nullptr;
        if (!config) {
            // Not remembered: a later request searches again.
            Platform::Log::Error(kNoConfig);
            return nullptr;
        }
        // A copy, so edits of the asset do not reach curves already handed out.
        state.Presets = config->CurvePresets;
    }
    auto found = state.Presets->find(type);
    if (found != state.Presets->end()) return &found->second;
    Platform::Log::Error("[Curves]: Preset " + std::string(Platform::Assets::EnumName(type)) +
                         " is not stated in config.");
    return nullptr;
}

void Curves::InstallUIEase() {
    Loomwork::Core::UI::SetUIEaseInOutSource([]() -> Loomwork::Core::UI::UIEase {
        if (const auto* curve = EaseInOut()) return [curve](float t) { return curve->Evaluate(t); };
        return {};
    });
}

} // namespace Ketch::Configs
