#pragma once
// Layout of a UI element inside its parent's rectangle: anchors (fractions of the parent), a pivot
// (fraction of its own rectangle), the anchored position (pivot offset from the anchor reference
// point) and the size delta (size beyond the anchors' span), in canvas units. The object's
// Transform local scale scales the element and its children about the pivot.
//
// The UI system lays out each canvas once per frame (and before routing input); CanvasRect() is the
// result: an axis-aligned rectangle in the root canvas's units, origin bottom-left.

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

namespace Platform::UI {

struct UIRect {
    Vec2 Min{0.0f};
    Vec2 Max{0.0f};
    Vec2 Size() const { return Max - Min; }
    Vec2 Centre() const { return (Min + Max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

class RectTransform final : public Behaviour {
public:
    Vec2 AnchorMin{0.5f};
    Vec2 AnchorMax{0.5f};
    Vec2 Pivot{0.5f};
    Vec2 AnchoredPosition{0.0f};
    Vec2 SizeDelta{100.0f};

    /// Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    Vec2 OffsetMax() const { return AnchoredPosition + SizeDelta * (Vec2(1.0f) - Pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Anchors at the parent's corners with zero offsets: fills the parent.
    void Stretch();

    /// The element's rectangle relative to its pivot, unscaled (as the layout gives it).
    UIRect LocalRect() const { return _localRect; }
    /// After layout: the rectangle in root-canvas units, with all scales applied.
    const UIRect& CanvasRect() const { return _canvasRect; }
    /// After layout: the accumulated scale from the root canvas.
    Vec2 CanvasScale() const { return _canvasScale; }
    /// After layout: where the pivot is, in root-canvas units.
    Vec2 CanvasPivot() const { return _canvasPivot; }

    /// The anchored position that puts the pivot at a point in root-canvas units, by the parent's
    /// last layout (unchanged without a laid-out parent).
    Vec2 AnchoredPositionAt(Vec2 canvasPoint) const;

    /// Lays this element out in a parent rectangle given in the parent's own unscaled units, with
    /// the parent's canvas placement (origin and scale). Used by the UI system.
    void Layout(const UIRect& parentLocal, Vec2 parentOrigin, Vec2 parentScale);

private:
    UIRect _localRect;
    UIRect _canvasRect;
    Vec2 _canvasScale{1.0f};
    Vec2 _canvasPivot{0.0f};
};

} // namespace Platform::UI
