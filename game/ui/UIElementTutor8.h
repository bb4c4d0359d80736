#pragma once
// A hint finger that traces a figure eight around its anchor (a lemniscate, R·√2 to each side),
// on game time: it stands still while time does.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UIElementTutor8 : public Loomwork::Core::MBWithLog {
public:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override { _tutorDisposables.Clear(); }

    /// The anchored position at angle `theta` (radians).
    Platform::Vec2 PointAt(float theta) const;

    static void Describe(Platform::Assets::Fields<UIElementTutor8>& f);

private:
    friend struct UIAuthoring;
    void Place();

    Platform::Ref<Platform::UI::RectTransform> _fingerRT;
    float _lemniscateRadius = 200.0f; // canvas units
    float _heightCoef = 1.0f;
    float _speedCoef = 2.0f; // radians per game s
    Platform::Rx::DisposableBag _tutorDisposables;
};

} // namespace Ketch::UI
