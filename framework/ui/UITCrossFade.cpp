#include "framework/ui/UITCrossFade.h"

#include "framework/ui/UITweens.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Combinators.h"

#include <algorithm>
#include <memory>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

namespace {
Task<> FadeAlpha(Ref<Platform::UI::CanvasGroup> group, float from, float to, float duration) {
    return Lerp01(duration, TimeScaleType::NORMAL, [group, from, to](float t) {
        if (auto* g = group.Get()) g->Alpha = glm::mix(from, to, std::min(t, 1.0f));
    });
}

Ref<Platform::UI::CanvasGroup> GroupOf(UIEntity* entity) {
    return entity ? Ref<Platform::UI::CanvasGroup>(entity->CG()) : Ref<Platform::UI::CanvasGroup>();
}
} // namespace

Task<> UITCrossFade::Transition(UIWindow* currentWindow, UIWindow* nextWindow, TaskToAwait taskToAwait) {
    Ref<UITCrossFade> self(this);
    const float d = _duration;
    const float fade = _closingWindowFadeEnd * d;
    const float unfade = d - d * _openingWindowFadeStart;
    const float unfadeStart = d - unfade;
    Ref<UIWindow> current(currentWindow), next(nextWindow);

    std::vector<UIPanel*> closing = GetClosingPanels();
    std::vector<UIPanel*> opening = GetOpeningPanels();
    std::vector<Ref<Platform::UI::CanvasGroup>> closingGroups, openingGroups;
    for (UIPanel* p : closing)
        closingGroups.push_back(GroupOf(p));
    for (UIPanel* p : opening)
        openingGroups.push_back(GroupOf(p));

    auto fadeDone = std::make_shared<bool>(false);
    auto unfadeDone = std::make_shared<bool>(false);
    std::vector<Task<>> fades;
    for (auto& g : closingGroups)
        fades.push_back(FadeAlpha(g, 1.0f, 0.0f, fade));
    if (current) fades.push_back(FadeAlpha(GroupOf(current.Get()), 1.0f, 0.0f, fade));
    Tasks::RunParallel(AfterAll(std::move(fades), [self, fadeDone] {
        if (UITCrossFade* t = self.Get()) t->CloseCurrentWindow.OnNext();
        *fadeDone = true;
    }));

    co_await WaitSeconds(unfadeStart, TimeScaleType::NORMAL);
    co_await taskToAwait();

    OpenNextWindow.OnNext();
    std::vector<Task<>> unfades;
    for (auto& g : openingGroups)
        unfades.push_back(FadeAlpha(g, 0.0f, 1.0f, unfade));
    if (next) unfades.push_back(FadeAlpha(GroupOf(next.Get()), 0.0f, 1.0f, unfade));
    Tasks::RunParallel(AfterAll(std::move(unfades), [unfadeDone] { *unfadeDone = true; }));

    co_await WaitSeconds(d - unfadeStart, TimeScaleType::NORMAL);
    // Hidden by now; opaque again for their next show.
    if (auto* g = GroupOf(current.Get()).Get()) g->Alpha = 1.0f;
    for (auto& group : closingGroups)
        if (auto* g = group.Get()) g->Alpha = 1.0f;
    co_await Tasks::WaitUntil([fadeDone] { return *fadeDone; });
    co_await Tasks::WaitUntil([unfadeDone] { return *unfadeDone; });
}

void UITCrossFade::Describe(Assets::Fields<UITCrossFade>& f) {
    f.Base<UITransition>()
        .Field("_closingWindowFadeEnd", &UITCrossFade::_closingWindowFadeEnd)
        .Field("_openingWindowFadeStart", &UITCrossFade::_openingWindowFadeStart)
        .Field("_duration", &UITCrossFade::_duration);
}

} // namespace Loomwork::Core::UI
