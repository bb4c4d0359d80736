#pragma once
// Keeps its scene object (a floating indicator, say) turned the way the main camera looks. The
// late-tick binding is made once and idles while the behaviour is inactive, so an indicator that
// is shown and hidden again and again (a health bar) costs nothing each time.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Task.h"

namespace Ketch::AppManagers {

class MCamera;

class ConstantLookAtCamera : public Loomwork::Core::MBWithLog {
public:
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(Platform::Assets::Fields<ConstantLookAtCamera>&) {}

private:
    Platform::Tasks::Task<> Bind(uint32_t activation);
    void BindTo(MCamera& camera);

    Platform::Rx::DisposableBag _lookDisposables;
    uint32_t _activation = 0;
    bool _bound = false;
};

} // namespace Ketch::AppManagers
