#pragma once
// The loading screen of the loading scene: an animated "Loading" caption; loads "MainScene", waits
// until the application is initialised, fades itself away and destroys its scene object.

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

private:
    friend struct BootSettings;
    Platform::Tasks::Routine Load();
    Platform::Ref<Platform::UI::Text> _loadingText;
    Platform::Ref<Platform::UI::CanvasGroup> _cg;
    Platform::Rx::DisposableBag _lifetime;
    int _dots = 0;
};

} // namespace Ketch::AppManagers
