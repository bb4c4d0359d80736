#pragma once
// Covers the screen with a cover graphic whose coverage factor (the image's fill amount: 0 not
// covering, 1 covering) rises on unscaled time, switches the windows, waits for the task and a
// hidden time on scaled time, and uncovers.

#include "framework/ui/UITransition.h"
#include "platform/ui/Graphic.h"

namespace Loomwork::Core::UI {

class UITCoverEffect : public UITransition {
public:
    static void Describe(Platform::Assets::Fields<UITCoverEffect>& f);

protected:
    void BeforeStart() override;
    Platform::Tasks::Task<> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                       TaskToAwait taskToAwait) override;

private:
    friend struct UIAuthoring;
    void SetCoverage(float coverage);

    Platform::Ref<Platform::UI::Image> _coverEffect;
    float _oneWayDuration = 0.3f; // seconds, unscaled
    float _hiddenDuration = 0.2f; // seconds, scaled
};

} // namespace Loomwork::Core::UI
