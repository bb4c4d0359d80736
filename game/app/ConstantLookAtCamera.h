#pragma once
// Keeps its scene object (a floating indicator, say) turned the way the main camera looks.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Task.h"

namespace Ketch::AppManagers {

class ConstantLookAtCamera : public Loomwork::Core::MBWithLog {
public:
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(Platform::Assets::Fields<ConstantLookAtCamera>&) {}

private:
    Platform::Tasks::Task<> Bind(uint32_t activation);

    Platform::Rx::DisposableBag _lookDisposables;
    uint32_t _activation = 0;
};

} // namespace Ketch::AppManagers
