#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"

namespace Platform::UI {

void RectTransform::SetOffsetMin(Vec2 v) {
    Vec2 max = OffsetMax();
    SizeDelta = max - v;
    AnchoredPosition = v + SizeDelta * Pivot;
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = OffsetMin();
    SizeDelta = v - min;
    AnchoredPosition = min + SizeDelta * Pivot;
}

void RectTransform::Stretch() {
    AnchorMin = Vec2(0.0f);
    AnchorMax = Vec2(1.0f);
    AnchoredPosition = Vec2(0.0f);
    SizeDelta = Vec2(0.0f);
}

Vec2 RectTransform::AnchoredPositionAt(Vec2 canvasPoint) const {
    const Transform* parentTransform = GetTransform().Parent();
    const auto* parent = parentTransform ? parentTransform->Object().GetComponent<RectTransform>() : nullptr;
    if (!parent) return AnchoredPosition;
    const Vec2 scale = parent->CanvasScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return AnchoredPosition;
    // The point in the parent's unscaled units from its lower-left corner, less the anchor
    // reference point (Layout in reverse).
    const Vec2 local = (canvasPoint - parent->CanvasRect().Min) / scale;
    const Vec2 size = parent->LocalRect().Size();
    return local - (AnchorMin + (AnchorMax - AnchorMin) * Pivot) * size;
}

void RectTransform::Layout(const UIRect& parent, Vec2 parentOrigin, Vec2 parentScale) {
    // Everything below is in the parent's unscaled units, relative to the parent's pivot.
    Vec2 parentSize = parent.Size();
    Vec2 anchorMin = parent.Min + AnchorMin * parentSize;
    Vec2 anchorMax = parent.Min + AnchorMax * parentSize;
    Vec2 size = (anchorMax - anchorMin) + SizeDelta;
    Vec2 pivotPos = anchorMin + (anchorMax - anchorMin) * Pivot + AnchoredPosition;
    _localRect = {-size * Pivot, size * (Vec2(1.0f) - Pivot)};

    Vec3 s = GetTransform().LocalScale();
    _canvasScale = parentScale * Vec2(s.x, s.y);
    _canvasPivot = parentOrigin + pivotPos * parentScale;
    Vec2 a = _canvasPivot + _localRect.Min * _canvasScale;
    Vec2 b = _canvasPivot + _localRect.Max * _canvasScale;
    _canvasRect = {glm::min(a, b), glm::max(a, b)};
}

} // namespace Platform::UI
