#pragma once
// Small helpers the game's windows and panels share: null-tolerant setters for designer
// references and the binding of a number to a label.

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/DisposableBag.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/ui/Graphic.h"

#include <cstdint>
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

} // namespace Ketch::UI
