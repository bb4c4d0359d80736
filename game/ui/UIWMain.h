#pragma once
// The main-menu window: waits for the first touch anywhere and launches a round.
//
// The round flow does not exist yet: what a launch does is injected with SetRoundLauncher (the
// round manager's LaunchRound once it lands). Blur behind the menu needs a material on UI images,
// which the canvas does not have; the blur object is switched off.

#include "framework/modules/input/MInput.h"
#include "framework/ui/UIWindow.h"

#include <functional>

namespace Ketch::UI {

class UIWMain : public Loomwork::Core::UI::UIWindow {
public:
    using RoundLauncher = std::function<Platform::Tasks::Task<>()>;

    /// What the first touch starts. Until one is set a touch only logs a warning.
    void SetRoundLauncher(RoundLauncher launcher) { _launchRound = std::move(launcher); }
    /// Starts a round; a second touch meanwhile does nothing.
    Platform::Tasks::Task<> LaunchRound();
    int LaunchCount() const { return _launchCount; }

    static void Describe(Platform::Assets::Fields<UIWMain>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;

private:
    friend struct UIAuthoring;
    bool _useBlur = false;
    Platform::Ref<Platform::UI::Button> _playButton; // not read by code
    Platform::Ref<Platform::SceneObject> _blurObject;
    Platform::Ref<Loomwork::Modules::Input::MInput> _input;
    RoundLauncher _launchRound;
    int _launchCount = 0;
};

} // namespace Ketch::UI
