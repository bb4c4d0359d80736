#pragma once
// Canvases, canvas groups and raycasters.
//
// A Canvas with no Canvas above it is a root canvas: it sets the render mode, the sorting order
// and, in screen space, the scaler that maps the reference resolution onto the screen. A canvas
// below another one is nested: it inherits all that, and its enabled flag shows or hides its
// subtree. Elements draw depth-first in sibling order (later siblings over earlier). A
// GraphicRaycaster beside a canvas makes its graphics hittable; disable it to switch the canvas's
// hit testing off.

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

namespace Platform::UI {

enum class RenderMode { ScreenSpace, WorldSpace };
/// ScaleWithScreenSize blends the width and height ratios by MatchWidthOrHeight;
/// MatchSmallerSide maps the reference's shorter side onto the screen's shorter side, so a
/// layout keeps its size on the short side from tall portrait phones to landscape windows.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, MatchSmallerSide };

class Canvas final : public Behaviour {
public:
    RenderMode Mode = RenderMode::ScreenSpace;
    int SortingOrder = 0;
    ScaleMode Scaling = ScaleMode::ScaleWithScreenSize;
    Vec2 ReferenceResolution{1080.0f, 1920.0f};
    /// 0 matches the width, 1 the height, in between a blend (in log space).
    float MatchWidthOrHeight = 0.0f;
    /// World space: world units per canvas unit.
    float WorldUnitsPerPixel = 0.01f;

    /// Canvas units to screen pixels for a screen of this size.
    float ScaleFactorFor(Vec2 screen) const;
    /// The nearest root canvas (this one when it is a root).
    Canvas& Root();
    bool IsRoot() { return &Root() == this; }

    void OnActivate() override;
    void OnDeactivate() override;
};

class CanvasGroup final : public Behaviour {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;
};

class GraphicRaycaster final : public Behaviour {};

} // namespace Platform::UI
