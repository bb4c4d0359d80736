#pragma once
// Keeps its scene object (a floating indicator, say) turned the way the main camera looks, in its
// own late tick: an indicator shown and hidden again and again (a health bar, an alert) costs
// nothing while hidden and subscribes nothing when shown.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"

namespace Ketch::AppManagers {

class MCamera;

class ConstantLookAtCamera : public Loomwork::Core::MBWithLog {
public:
    void OnLateTick() override;

    static void Describe(Platform::Assets::Fields<ConstantLookAtCamera>&) {}

private:
    /// Looked up while missing: a camera manager that goes (a scene change) is found again.
    Platform::Ref<MCamera> _camera;
};

} // namespace Ketch::AppManagers
