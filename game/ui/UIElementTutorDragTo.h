#pragma once
// A hint finger that drags along a track (its parent's width): to the right end, to the left end,
// back to the middle, and again. It runs on game time, so it stands still while time does.

#include "game/ui/UIElementTutorHint.h"
#include "platform/assets/References.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UIElementTutorDragTo : public UIElementTutorHint {
public:
    void OnCreate() override;

    static void Describe(Platform::Assets::Fields<UIElementTutorDragTo>& f);

protected:
    Platform::Tasks::Routine LoopOnce() override;

private:
    friend struct UIAuthoring;
    /// To `targetPosCoef` of the track (0 left end, 1 right end) over `duration` game s.
    Platform::Tasks::Routine MoveFinger(float targetPosCoef, float duration);

    Platform::Ref<Platform::UI::RectTransform> _fingerRT;
    float _fingerHalfCycleTime = 0.75f; // game s from one end of the track to the other
    Platform::Ref<Platform::UI::RectTransform> _tutorFingerParent;
};

} // namespace Ketch::UI
