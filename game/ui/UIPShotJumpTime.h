#pragma once
// The time bar of a shot jump's shooting stage: drains from full to empty over the stage's length
// in real seconds, whatever the game's time scale.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Graphic.h"

namespace Ketch::UI {

class UIPShotJumpTime : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    /// Starts draining over `maxDuration` real seconds (again from full when already running).
    void BindDuration(float maxDuration);
    /// Real seconds since the last BindDuration.
    float Elapsed() const { return _durationRP.Value(); }

    static void Describe(Platform::Assets::Fields<UIPShotJumpTime>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnHideEnd() override { _draining = false; }

private:
    friend struct UIAuthoring;
    Platform::Ref<Platform::UI::Image> _fillImage;
    Platform::Rx::ReactiveProperty<float> _durationRP{0.0f};
    // One frame watch for the panel's life, made at creation and idle between stages (a jump
    // subscribes nothing).
    Platform::Rx::DisposableBag _progressDisposable;
    bool _draining = false;
    float _maxDuration = 0.0f; // real s
    void ShowLeft();
    void Watch();
};

} // namespace Ketch::UI
