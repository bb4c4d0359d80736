#pragma once
// Things the UI draws. Each sits on an object with a RectTransform and fills its rectangle.

#include "platform/math/Math.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <memory>
#include <string>

namespace Platform::UI {

class UIMesh;

class Graphic : public Behaviour {
public:
    Color Tint{1.0f};
    /// Hit by the pointer (when its canvas has an enabled raycaster).
    bool RaycastTarget = true;

    const Color& GetColor() const { return Tint; }
    void SetColor(const Color& c) { Tint = c; }
    RectTransform* Rect() const { return GetComponent<RectTransform>(); }

    /// Adds this graphic's triangles; `alpha` is the product of the canvas groups above it.
    virtual void Populate(UIMesh& mesh, const RectTransform& rect, float alpha) = 0;
    /// Whether a point (root-canvas units) hits the graphic; the rectangle by default.
    virtual bool HitTest(const RectTransform& rect, Vec2 point) const {
        return rect.CanvasRect().Contains(point);
    }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Sprite Picture; // none: a flat colour
    FillMethod Fill = FillMethod::None;
    float FillAmount = 1.0f; // 0..1
    /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin = 0;
    bool FillClockwise = true;
    /// Rounded corners, canvas units; the edges are anti-aliased.
    float CornerRadius = 0.0f;
    bool PreserveAspect = false;
    /// A flat image may shade vertically: the tint at the bottom, this colour at the top (with
    /// GradientHorizontal: the tint at the left, this colour at the right).
    bool UseGradient = false;
    Color GradientTopColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool GradientHorizontal = false;
    /// Above 0 (canvas units) a flat, unfilled image draws only a band this wide inside its edge:
    /// a ring or a frame.
    float OutlineWidth = 0.0f;

    void Populate(UIMesh& mesh, const RectTransform& rect, float alpha) override;
    bool HitTest(const RectTransform& rect, Vec2 point) const override;
};

class Text : public Graphic {
public:
    std::string Value;
    /// Empty: the default font (DejaVu Sans Bold).
    std::string FontPath;
    float FontSize = 48.0f;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool Wrap = true;
    float LineSpacing = 1.0f;
    /// Lays the text out smaller (never below half of FontSize) when it would overflow its rectangle,
    /// so a title fits narrow and wide screens alike.
    bool ShrinkToFit = false;
    /// A dark outline-like drop shadow behind the glyphs, canvas units (0 = none).
    float ShadowOffset = 0.0f;
    Color ShadowColor{0.0f, 0.0f, 0.0f, 0.35f};

    Text() { RaycastTarget = false; }
    void SetText(std::string text) { Value = std::move(text); }
    const std::string& GetText() const { return Value; }
    /// The font this text uses (loaded once per path).
    const Font* GetFont() const;
    /// The laid-out size of the text in its current rectangle.
    Vec2 PreferredSize() const;

    void Populate(UIMesh& mesh, const RectTransform& rect, float alpha) override;

private:
    /// Lays out again only when something that shapes the text changed.
    const TextLayout& LayoutFor(const Font& font, Vec2 box) const;

    mutable TextLayout _layout;
    struct LayoutKey {
        std::string Value;
        const Font* FontUsed = nullptr;
        float Size = 0, Spacing = 0;
        Vec2 Box{-1.0f};
        TextAnchor Anchor{};
        bool Wrap = false;
        bool Shrink = false;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey _layoutKey;
};

} // namespace Platform::UI
