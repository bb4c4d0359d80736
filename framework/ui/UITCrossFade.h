#pragma once
// Fades the old window and its closing panels out while the new window and its opening panels
// fade in, on scaled game time. The two fractions place the end of the fade-out and the start of
// the fade-in within the duration; the task to await runs between them.

#include "framework/ui/UITransition.h"

namespace Loomwork::Core::UI {

class UITCrossFade : public UITransition {
public:
    static void Describe(Platform::Assets::Fields<UITCrossFade>& f);

protected:
    Platform::Tasks::Task<> Transition(UIWindow* currentWindow, UIWindow* nextWindow,
                                       TaskToAwait taskToAwait) override;

private:
    friend struct UIAuthoring;
    float _closingWindowFadeEnd = 1.0f;   // fraction of the duration
    float _openingWindowFadeStart = 0.0f; // fraction of the duration
    float _duration = 1.0f;               // seconds
};

} // namespace Loomwork::Core::UI
