#pragma once
// A receiver of raw pointer events as streams: put it beside a raycast-target image (a full-screen
// transparent one for gestures) and subscribe. Each stream passes the touch's PointerEventData,
// which lives for the whole touch.

#include "platform/rx/Subject.h"
#include "platform/ui/PointerEvents.h"

namespace Platform::UI {

class InputSurface : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    Rx::Subject<PointerEventData*> PointerDown;
    Rx::Subject<PointerEventData*> PointerUp;
    Rx::Subject<PointerEventData*> BeginDrag;
    Rx::Subject<PointerEventData*> Drag;
    Rx::Subject<PointerEventData*> EndDrag;

    void OnPointerDown(PointerEventData& e) override { PointerDown.OnNext(&e); }
    void OnPointerUp(PointerEventData& e) override { PointerUp.OnNext(&e); }
    void OnBeginDrag(PointerEventData& e) override { BeginDrag.OnNext(&e); }
    void OnDrag(PointerEventData& e) override { Drag.OnNext(&e); }
    void OnEndDrag(PointerEventData& e) override { EndDrag.OnNext(&e); }
};

} // namespace Platform::UI
