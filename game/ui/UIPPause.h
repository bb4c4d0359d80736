#pragma once
// The pause corner of the gameplay window: a pause button that opens a panel with resume, sound,
// vibration and restart-level. Game time stands still while the panel is open (UI motion runs on
// real time); resuming gives back the time scale it found, so the round goes on as it was.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Ketch::AppManagers {
class MData;
class MGame;
} // namespace Ketch::AppManagers

namespace Ketch::UI {

class UIPPause : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    bool IsOpen() const { return _open; }
    /// Opens the panel and stops game time; nothing when already open.
    void Open();
    /// Closes the panel and gives back the time scale from before; nothing when closed.
    void Close();

    static void Describe(Platform::Assets::Fields<UIPPause>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;
    void OnShowEnd() override;
    void OnHideBegin() override;

private:
    void BindIcon(const Platform::Rx::ReactiveProperty<bool>& enabled,
                  const Platform::Ref<Platform::UI::Image>& icon);

    Platform::Ref<Platform::UI::Button> _pauseButton;
    Platform::Ref<Platform::SceneObject> _panel;
    Platform::Ref<Platform::UI::Button> _resumeButton;
    Platform::Ref<Platform::UI::Button> _soundButton;
    Platform::Ref<Platform::UI::Image> _soundIcon;
    Platform::Ref<Platform::UI::Button> _vibrationButton;
    Platform::Ref<Platform::UI::Image> _vibrationIcon;
    Platform::Ref<Platform::UI::Button> _restartButton;
    Platform::Color _enabledIconColor{1.0f};
    Platform::Color _disabledIconColor{1.0f, 1.0f, 1.0f, 0.35f};
    AppManagers::MData* _data = nullptr;
    Platform::Ref<AppManagers::MGame> _game;
    bool _open = false;
    Platform::Rx::DisposableBag _lifetime; // the icon bindings
};

} // namespace Ketch::UI
