#include "platform/animation/AnimatorControllerAsset.h"

#include "platform/core/Log.h"

namespace Platform::Animation {

void AnimatorStateData::Describe(Assets::Fields<AnimatorStateData>& f) {
    f.Field("Name", &AnimatorStateData::Name).Field("Clip", &AnimatorStateData::Clip);
    f.Field("Loop", &AnimatorStateData::Loop).Field("Speed", &AnimatorStateData::Speed);
    f.Field("SpeedParameter", &AnimatorStateData::SpeedParameter);
}

void AnimatorControllerAsset::Describe(Assets::Fields<AnimatorControllerAsset>& f) {
    f.Field("Parameters", &AnimatorControllerAsset::Parameters)
        .Field("DefaultState", &AnimatorControllerAsset::DefaultState)
        .Field("States", &AnimatorControllerAsset::States);
}

std::shared_ptr<const AnimatorController> AnimatorControllerAsset::Controller() const {
    if (_made) return _controller;
    _made = true;
    auto controller = std::make_shared<AnimatorController>();
    for (auto& [name, value] : Parameters)
        controller->AddFloat(name, value);
    for (size_t i = 0; i < States.size(); ++i) {
        const AnimatorStateData& s = States[i];
        ClipPtr clip = s.Clip ? s.Clip->Clip() : nullptr;
        if (!clip) {
            Log::Error(AssetPath() + ": States[" + std::to_string(i) + "] (\"" + s.Name +
                       "\") has no clip that loads");
            return nullptr;
        }
        controller->AddState(s.Name, std::move(clip), s.Loop, s.Speed, s.SpeedParameter);
    }
    if (States.empty()) {
        Log::Error(AssetPath() + ": an animator needs at least one state");
        return nullptr;
    }
    if (!DefaultState.empty()) {
        if (controller->FindState(NameHash(DefaultState)) < 0) {
            Log::Error(AssetPath() + ": DefaultState: no state is named \"" + DefaultState + "\"");
            return nullptr;
        }
        controller->SetDefaultState(DefaultState);
    }
    if (std::string problem = controller->Validate(); !problem.empty()) {
        Log::Error(AssetPath() + ": " + problem);
        return nullptr;
    }
    _controller = std::move(controller);
    return _controller;
}

} // namespace Platform::Animation
