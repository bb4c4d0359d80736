#pragma once
// A screen or overlay: a behaviour on the root of a UI template that owns its own canvas (whose
// enabled flag is the entity's visibility), graphic raycaster and canvas group. The UI manager
// instantiates it hidden, calls OnCreationInternal once, and routes Show/Hide to ShowInternal/
// HideInternal.
//
// Show: (reset the animations when it was hidden) canvas on, OnShowBegin, show animations (the
// open list in parallel with ShowAnimation), OnShowEnd. Hide: show-time and button bindings end,
// OnHideBegin, hide animations, reset the animations, OnHideEnd, canvas off. Any show or hide
// interrupts one still animating: the interrupted one ends without its final hook.

#include "framework/core/MBWithLog.h"
#include "framework/ui/UIAnimation.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

#include <cstdint>
#include <vector>

namespace Loomwork::Core::UI {

class UIManager;

class UIEntity : public MBWithLog {
public:
    /// Asks the UI manager to show (hide) this entity.
    Platform::Tasks::Task<> Show(bool withAnimation = true);
    Platform::Tasks::Task<> Hide(bool withAnimation = true);

    // Used by the UI manager.
    Platform::Tasks::Task<> OnCreationInternal();
    Platform::Tasks::Task<> ShowInternal(bool withAnimation = true);
    Platform::Tasks::Task<> HideInternal(bool withAnimation = true);

    /// Canvas enabled.
    bool IsVisible() const;
    /// Enables or disables the canvas and the graphic raycaster together.
    void SetVisible(bool visible);
    Platform::UI::CanvasGroup* CG() const { return GetComponent<Platform::UI::CanvasGroup>(); }

    Platform::Rx::DisposableBag& ShowtimeDisposables() { return _showtimeDisposables; }
    Platform::Rx::DisposableBag& ButtonsBindingsDisposables() { return _buttonsBindingsDisposables; }
    Platform::Rx::DisposableBag& ShowAnimationDisposables() { return _showAnimationDisposables; }
    Platform::Rx::DisposableBag& HideAnimationDisposables() { return _hideAnimationDisposables; }

    std::vector<AnimationData>& OpenAnimations() { return _openAnimations; }
    std::vector<AnimationData>& CloseAnimations() { return _closeAnimations; }
    /// The buttons collected at creation.
    const std::vector<Platform::Ref<Platform::UI::Button>>& Buttons() const { return _buttons; }

    void OnCreate() final;
    void OnDeactivate() final;
    void OnDestroy() final;

    static void Describe(Platform::Assets::Fields<UIEntity>& f);

protected:
    UIEntity() = default;

    virtual Platform::Tasks::Task<> OnCreation() { return {}; }
    virtual void OnShowBegin() {}
    virtual Platform::Tasks::Task<> ShowAnimation(Platform::Tasks::CancellationToken) { return {}; }
    virtual void OnShowEnd() {}
    virtual void OnHideBegin() {}
    virtual Platform::Tasks::Task<> HideAnimation(Platform::Tasks::CancellationToken) { return {}; }
    virtual void OnHideEnd() {}
    /// "window" or "panel" for the trace of shows and hides; empty: not traced.
    virtual const char* TraceKind() const { return ""; }

    UIManager* Manager() const;

    Platform::Ref<UIManager> _uiManager;

private:
    friend struct UIAuthoring;

    Platform::Tasks::Task<> Creation();
    Platform::Tasks::Task<> PlayAnimations(bool open);
    /// Plays the show (open) or hide animations; false when this operation was interrupted.
    Platform::Tasks::Task<bool> Animate(bool open, uint32_t operation);
    /// Cancels a show or hide that is still animating and ends its animation work.
    void InterruptRunning();
    void ResetAnimations();
    void TraceState(const char* event) const;

    std::vector<AnimationData> _openAnimations;
    std::vector<AnimationData> _closeAnimations;
    Platform::Rx::DisposableBag _showtimeDisposables;
    Platform::Rx::DisposableBag _buttonsBindingsDisposables;
    Platform::Rx::DisposableBag _showAnimationDisposables;
    Platform::Rx::DisposableBag _hideAnimationDisposables;
    Platform::Rx::DisposableBag _buttonClicks; // lives as long as the entity
    std::vector<Platform::Ref<Platform::UI::Button>> _buttons;
    Platform::Tasks::CancellationTokenSource _animationsCTS;
    uint32_t _operation = 0; // bumped by every show and hide
    bool _animating = false;
};

} // namespace Loomwork::Core::UI
