#pragma once
// Interactive UI elements. A Selectable tracks pointer state and shows it as a selection state;
// the default transition tints a target graphic, and a subclass replaces DoStateTransition for its
// own look. A Button adds a click stream.

#include "platform/rx/Subject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Platform::UI {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color Normal{1.0f};
    Color Highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color Pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color Selected{0.96f, 0.96f, 0.96f, 1.0f};
    Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    ColorBlock Colors;
    /// The graphic the default transition tints (null: none).
    Ref<Graphic> TargetGraphic;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    /// Interactable itself and under canvas groups that allow interaction.
    bool IsInteractable() const;
    SelectionState CurrentState() const { return _state; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnActivate() override;
    void OnDeactivate() override;

    /// Called by the UI system when the selection moves away.
    void Deselect();
    /// Re-evaluates the state (interactable changes through canvas groups, for example).
    void RefreshState(bool instant = false);

protected:
    /// Shows a state. `instant` skips any fade.
    virtual void DoStateTransition(SelectionState state, bool instant);

private:
    SelectionState Evaluate() const;
    bool _interactable = true;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _selected = false;
    SelectionState _state = SelectionState::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Fires on a click of an interactable button.
    Rx::Subject<> OnClick;

    void OnPointerClick(PointerEventData& e) override;
    /// A click from code (tests, autoplay), as if tapped.
    void Press();
};

} // namespace Platform::UI
