#include "framework/ui/UIEntity.h"

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UITweens.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/tasks/Combinators.h"

#include <algorithm>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::CancellationToken;
using Platform::Tasks::OperationCancelled;
using Platform::Tasks::Task;

UIManager* UIEntity::Manager() const {
    if (UIManager* m = _uiManager.Get()) return m;
    return ManagersCore::Managers::Resolve<UIManager>();
}

Task<> UIEntity::Show(bool withAnimation) {
    UIManager* manager = Manager();
    if (!manager) {
        LogError("UI Manager is not initialized yet.");
        return {};
    }
    return manager->ShowUIEntityInternal(*this, withAnimation);
}

Task<> UIEntity::Hide(bool withAnimation) {
    UIManager* manager = Manager();
    if (!manager) {
        LogError("UI Manager is not initialized yet.");
        return {};
    }
    return manager->HideUIEntityInternal(*this, withAnimation);
}

void UIEntity::OnCreate() {
    // Buttons are collected now, while the tree is as authored; the manager is awaited after.
    std::vector<Platform::UI::Button*> buttons;
    Object().GetComponentsInChildren(buttons);
    Ref<UIEntity> self(this);
    for (Platform::UI::Button* button : buttons) {
        if (!button->Enabled() || !button->Object().ActiveInHierarchy()) continue;
        _buttons.emplace_back(button);
        button->OnClick
            .Subscribe([self] {
                if (UIEntity* e = self.Get())
                    if (UIManager* m = e->Manager()) m->UiButtonClicked.OnNext();
            })
            .AddTo(_buttonClicks);
    }
    Tasks::RunParallel(Creation());
}

Task<> UIEntity::Creation() {
    UIManager* manager = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    _uiManager = Ref<UIManager>(manager);
}

void UIEntity::OnDeactivate() {
    _showtimeDisposables.Clear();
    _buttonsBindingsDisposables.Clear();
    _showAnimationDisposables.Clear();
    _hideAnimationDisposables.Clear();
}

void UIEntity::OnDestroy() {
    // Pending animation waits end now instead of touching a destroyed entity later.
    _animationsCTS.Cancel();
}

bool UIEntity::IsVisible() const {
    auto* canvas = GetComponent<Platform::UI::Canvas>();
    return canvas && canvas->Enabled();
}

void UIEntity::SetVisible(bool visible) {
    if (auto* canvas = GetComponent<Platform::UI::Canvas>()) canvas->SetEnabled(visible);
    if (auto* ray = GetComponent<Platform::UI::GraphicRaycaster>()) ray->SetEnabled(visible);
}

Task<> UIEntity::OnCreationInternal() {
    co_await OnCreation();
    // Copies: the lists are designer data and stay as they are while this runs.
    for (auto* list : {&_openAnimations, &_closeAnimations}) {
        std::vector<Ref<UIAnimation>> animations;
        for (const AnimationData& data : *list)
            animations.push_back(data.Animation);
        for (const Ref<UIAnimation>& animation : animations) {
            if (UIAnimation* a = animation.Get()) co_await a->OnCreation();
        }
    }
}

void UIEntity::ResetAnimations() {
    for (auto* list : {&_openAnimations, &_closeAnimations})
        for (const AnimationData& data : *list)
            if (UIAnimation* a = data.Animation.Get()) a->ResetDefaultState();
}

void UIEntity::InterruptRunning() {
    ++_operation;
    if (!_animating) return;
    _animating = false;
    // The interrupted show or hide resumes inside Cancel() and stops there.
    _animationsCTS.Cancel();
    _animationsCTS = Tasks::CancellationTokenSource();
    _showAnimationDisposables.Clear();
    _hideAnimationDisposables.Clear();
}

namespace {
Task<> PlayEntry(AnimationData data, CancellationToken token) {
    if (data.StartWithDelay) co_await WaitSeconds(data.Delay, TimeScaleType::UNSCALED, token);
    if (UIAnimation* a = data.Animation.Get()) co_await a->Play(token);
}
} // namespace

Task<> UIEntity::PlayAnimations(bool open) {
    std::vector<AnimationData> list = open ? _openAnimations : _closeAnimations;
    for (const AnimationData& data : list)
        if (UIAnimation* a = data.Animation.Get()) a->BeforeStart();
    _animationsCTS = Tasks::CancellationTokenSource();
    CancellationToken token = _animationsCTS.Token();
    // Without list entries the panel's own animation is the whole of it (no list to join).
    const bool any =
        std::any_of(list.begin(), list.end(), [](const AnimationData& d) { return bool(d.Animation); });
    if (!any) return open ? ShowAnimation(token) : HideAnimation(token);
    std::vector<Task<>> running;
    for (const AnimationData& data : list)
        if (data.Animation) running.push_back(PlayEntry(data, token));
    running.push_back(open ? ShowAnimation(token) : HideAnimation(token));
    return Tasks::WhenAll(std::move(running));
}

Task<bool> UIEntity::Animate(bool open, uint32_t operation) {
    if (_operation != operation) co_return false;
    _animating = true;
    bool interrupted = false;
    try {
        co_await PlayAnimations(open);
    } catch (const OperationCancelled&) {
        interrupted = true;
    }
    if (interrupted || _operation != operation) co_return false;
    _animating = false;
    co_return true;
}

Task<> UIEntity::ShowInternal(bool withAnimation) {
    InterruptRunning();
    const uint32_t operation = _operation;
    if (!IsVisible()) ResetAnimations();
    SetVisible(true);
    OnShowBegin();
    if (withAnimation && !(co_await Animate(true, operation))) co_return;
    if (_operation != operation) co_return;
    _showAnimationDisposables.Clear();
    OnShowEnd();
    TraceState("shown");
}

Task<> UIEntity::HideInternal(bool withAnimation) {
    InterruptRunning();
    const uint32_t operation = _operation;
    _showtimeDisposables.Clear();
    _buttonsBindingsDisposables.Clear();
    OnHideBegin();
    if (withAnimation && !(co_await Animate(false, operation))) co_return;
    if (_operation != operation) co_return;
    _hideAnimationDisposables.Clear();
    ResetAnimations();
    OnHideEnd();
    SetVisible(false);
    TraceState("hidden");
}

void UIEntity::TraceState(const char* event) const {
    const char* kind = TraceKind();
    if (!*kind || !Trace::IsOpen()) return; // the event is built only for an open trace
    Trace::Write(
        {{"type", kind}, {"event", event}, {"name", std::string(ShortTypeName(TypeQualifiedName()))}});
}

void UIEntity::Describe(Assets::Fields<UIEntity>& f) {
    f.Field("_openAnimations", &UIEntity::_openAnimations)
        .Field("_closeAnimations", &UIEntity::_closeAnimations);
}

} // namespace Loomwork::Core::UI
