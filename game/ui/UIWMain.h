#pragma once
// The main-menu window: waits for the first touch anywhere and launches a round.
//
// Blur behind the menu needs a material on UI images, which the canvas does not have; the blur
// object is switched off.

#include "framework/modules/input/MInput.h"
#include "framework/ui/UIWindow.h"

namespace Ketch::AppManagers {
class MGame;
}

namespace Ketch::UI {

class UIWMain : public Loomwork::Core::UI::UIWindow {
public:
    /// Starts a round; a second touch meanwhile does nothing.
    Platform::Tasks::Task<> LaunchRound();
    int LaunchCount() const { return _launchCount; }

    static void Describe(Platform::Assets::Fields<UIWMain>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    void ListenForTap();

    friend struct UIAuthoring;
    bool _useBlur = false;
    Platform::Ref<Platform::UI::Button> _playButton; // not read by code
    Platform::Ref<Platform::SceneObject> _blurObject;
    Platform::Ref<Loomwork::Modules::Input::MInput> _input;
    Platform::Ref<AppManagers::MGame> _game;
    int _launchCount = 0;
};

} // namespace Ketch::UI
