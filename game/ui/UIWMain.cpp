#include "game/ui/UIWMain.h"

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "game/app/MGame.h"
#include "platform/tasks/Combinators.h"

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Modules::Input::MInput;

Tasks::Task<> UIWMain::OnCreation() {
    AppManagers::MGame* game = co_await Managers::ResolveAsync<AppManagers::MGame>();
    MInput* input = co_await Managers::ResolveAsync<MInput>();
    _game = Ref<AppManagers::MGame>(game);
    _input = Ref<MInput>(input);
    if (_useBlur) {
        LogWarning("Blur needs a material on UI images; the menu shows without blur.");
        _useBlur = false;
    }
    if (SceneObject* blur = _blurObject.Get()) blur->SetActive(false);
    if (IsVisible()) ListenForTap(); // shown before the managers were there
}

void UIWMain::OnShowBegin() {
    if (SceneObject* blur = _blurObject.Get(); blur && !_useBlur) blur->SetActive(false);
    ListenForTap();
}

void UIWMain::ListenForTap() {
    // Taps count from the moment the menu appears, not only once its show animation is over.
    MInput* input = _input.Get();
    if (!input) return;
    Ref<UIWMain> self(this);
    input->IsPressed.AsObservable()
        .First([](bool pressed) { return pressed; })
        .Subscribe([self](bool) {
            UIWMain* w = self.Get();
            if (!w) return;
            // The tap to play is the menu's big button: it gives the same click cue.
            if (auto* ui = Managers::Resolve<Loomwork::Core::UI::UIManager>()) ui->UiButtonClicked.OnNext();
            Tasks::RunParallel(w->LaunchRound());
        })
        .AddTo(ShowtimeDisposables());
}

Tasks::Task<> UIWMain::LaunchRound() {
    ShowtimeDisposables().Clear();
    ++_launchCount;
    AppManagers::MGame* game = _game.Get();
    if (!game) {
        LogWarning("The round manager is not there; the touch starts nothing.");
        co_return;
    }
    co_await game->LaunchRound();
}

void UIWMain::Describe(Assets::Fields<UIWMain>& f) {
    f.Base<UIWindow>()
        .Field("_useBlur", &UIWMain::_useBlur)
        .Field("_playButton", &UIWMain::_playButton)
        .Field("_blurObject", &UIWMain::_blurObject);
}

} // namespace Ketch::UI
