#pragma once
// Small helpers the game's windows and panels share: null-tolerant setters for designer
// references and the binding of a number to a label.

#include "framework/core/managers/Managers.h"
#include "framework/ui/UIEntity.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace Ketch::UI {

inline void SetActive(const Platform::Ref<Platform::SceneObject>& object, bool active) {
    if (Platform::SceneObject* o = object.Get()) o->SetActive(active);
}

inline void SetText(const Platform::Ref<Platform::UI::Text>& text, std::string value) {
    if (Platform::UI::Text* t = text.Get()) t->SetText(std::move(value));
}

/// `label` := prefix + (value + offset), now and on every change, for as long as `bag` holds it.
inline void BindNumberText(const Platform::Rx::ReactiveProperty<int32_t>& value,
                           const Platform::Ref<Platform::UI::Text>& label, std::string prefix, int offset,
                           Platform::Rx::DisposableBag& bag) {
    value
        .Subscribe([label, prefix = std::move(prefix), offset](int32_t v) {
            SetText(label, prefix + std::to_string(v + offset));
        })
        .AddTo(bag);
}

/// Runs `action` on every click of `button` while `bag` holds it. The entity collects only the
/// buttons active at its creation for the click cue (sound, vibration); one that was folded away
/// then raises the cue here, so every button the player presses gives the same feedback.
inline void OnButtonClick(Loomwork::Core::UI::UIEntity& owner,
                          const Platform::Ref<Platform::UI::Button>& button, std::function<void()> action,
                          Platform::Rx::DisposableBag& bag) {
    Platform::UI::Button* b = button.Get();
    if (!b) return;
    const auto& collected = owner.Buttons();
    const bool cued = std::find(collected.begin(), collected.end(), button) != collected.end();
    b->OnClick
        .Subscribe([cued, action = std::move(action)] {
            if (!cued)
                if (auto* m =
                        Loomwork::Core::ManagersCore::Managers::Resolve<Loomwork::Core::UI::UIManager>())
                    m->UiButtonClicked.OnNext();
            if (action) action();
        })
        .AddTo(bag);
}

} // namespace Ketch::UI
