#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace Platform::UI {

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        auto* group = t->Object().GetComponent<CanvasGroup>();
        if (group && group->IsActive()) {
            if (!group->Interactable) return false;
            if (group->IgnoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    if (!interactable) {
        _pointerDown = false;
        if (_selected)
            if (auto* ui = UISystem::Current()) ui->SetSelected(nullptr);
    }
    RefreshState();
}

SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown) return SelectionState::Pressed;
    if (_selected) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
    SelectionState s = Evaluate();
    if (s == _state && !instant) return;
    _state = s;
    DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool) {
    Graphic* g = TargetGraphic.Get();
    if (!g) return;
    switch (state) {
    case SelectionState::Normal:
        g->Tint = Colors.Normal;
        break;
    case SelectionState::Highlighted:
        g->Tint = Colors.Highlighted;
        break;
    case SelectionState::Pressed:
        g->Tint = Colors.Pressed;
        break;
    case SelectionState::Selected:
        g->Tint = Colors.Selected;
        break;
    case SelectionState::Disabled:
        g->Tint = Colors.Disabled;
        break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    if (auto* ui = UISystem::Current()) ui->SetSelected(&Object());
    _selected = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    RefreshState();
}

void Selectable::Deselect() {
    _selected = false;
    RefreshState();
}

void Selectable::OnActivate() {
    RefreshState(true);
}

void Selectable::OnDeactivate() {
    _pointerDown = false;
    _pointerInside = false;
    _selected = false;
    _state = SelectionState::Normal;
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    OnClick.OnNext();
}

} // namespace Platform::UI
