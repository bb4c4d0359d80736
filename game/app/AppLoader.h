#pragma once
// The loading screen of the loading scene: an animated "Loading" caption; loads "MainScene", waits
// until the application is initialised, fades itself away and destroys its scene object. When the
// main scene does not load, the run fails loudly: the problems are logged, the exit status is 1,
// and the caption names the first problem (or, with QuitOnBootFailure, the run ends at once).

#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Ketch::AppManagers {

class AppLoader : public Platform::Behaviour {
public:
    void OnActivate() override;
    void OnDeactivate() override { _lifetime.Clear(); }

    static void Describe(Platform::Assets::Fields<AppLoader>& f);

    /// Headless runs end when the main scene does not load; a window shows the error instead.
    static bool QuitOnBootFailure;

private:
    friend struct BootSettings;
    Platform::Tasks::Routine Load();
    void ReportBootFailure(Platform::Engine& engine);
    Platform::Ref<Platform::UI::Text> _loadingText;
    Platform::Ref<Platform::UI::CanvasGroup> _cg;
    Platform::Rx::DisposableBag _lifetime;
    int _dots = 0;
};

} // namespace Ketch::AppManagers
