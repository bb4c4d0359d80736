#include "game/ui/UIElementTutorDragTo.h"

#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Awaitables.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;
using Tasks::Routine;

void UIElementTutorDragTo::OnCreate() {
    DefaultToOwnFinger(*this, _fingerRT);
    if (Platform::UI::RectTransform* rt = _fingerRT.Get())
        if (Transform* parent = rt->GetTransform().Parent())
            _tutorFingerParent = Ref<Platform::UI::RectTransform>(
                parent->Object().GetComponent<Platform::UI::RectTransform>());
}

Routine UIElementTutorDragTo::MoveFinger(float targetPosCoef, float duration) {
    Ref<Platform::UI::RectTransform> rt = _fingerRT, track = _tutorFingerParent;
    if (!rt || !track) co_return;
    const float length = track->SizeDelta.x;
    const float from = length != 0.0f ? rt->AnchoredPosition.x / length : 0.0f;
    const Time& time = GameTime();
    const double start = time.TotalTime();
    co_await Tasks::NextFrame();
    for (;;) {
        const float t = duration > 0.0f ? float((time.TotalTime() - start) / double(duration)) : 2.0f;
        if (rt) rt->AnchoredPosition.x = glm::mix(from, targetPosCoef, std::clamp(t, 0.0f, 1.0f)) * length;
        if (t > 1.0f) break;
        co_await Tasks::NextFrame();
    }
}

Routine UIElementTutorDragTo::LoopOnce() {
    const float h = _fingerHalfCycleTime;
    co_await MoveFinger(1.0f, h * 0.5f);
    co_await MoveFinger(0.0f, h);
    co_await MoveFinger(0.5f, h * 0.5f);
}

void UIElementTutorDragTo::Describe(Assets::Fields<UIElementTutorDragTo>& f) {
    f.Field("_fingerRT", &UIElementTutorDragTo::_fingerRT)
        .Field("_fingerHalfCycleTime", &UIElementTutorDragTo::_fingerHalfCycleTime);
}

} // namespace Ketch::UI
