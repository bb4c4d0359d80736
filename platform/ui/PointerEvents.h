#pragma once
// Pointer events as the UI routes them, and the handler interfaces a behaviour implements to
// receive them. One PointerEventData lives for a whole touch and is updated in place, so holding
// on to it gives the touch's latest data. Its pointer part (position, motion, press) is the
// engine input's own state of that pointer, taken as each event is routed; the rest is the UI's
// routing. Positions are screen pixels, origin bottom-left.

#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace Platform::UI {

class PointerEventData : public PointerState {
public:
    bool Dragging = false;
    bool EligibleForClick = false;
    Ref<SceneObject> PointerEnter; // the object under the pointer
    Ref<SceneObject> PointerPress; // the receiver of down/up/click
    Ref<SceneObject> PointerDrag;  // the receiver of the drag events
    Ref<SceneObject> RawPointerPress;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};

} // namespace Platform::UI
