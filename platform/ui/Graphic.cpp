#include "platform/ui/Graphic.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UIMesh.h"
#include "platform/ui/UISystem.h"

#include <algorithm>

namespace Platform::UI {

namespace {
Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
} // namespace

void Image::Populate(UIMesh& mesh, const RectTransform& rect, float alpha) {
    UIRect r = rect.CanvasRect();
    if (PreserveAspect && Picture && Picture->Height > 0) {
        float aspect = float(Picture->Width) / float(Picture->Height);
        Vec2 size = r.Size();
        Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
        Vec2 c = r.Centre();
        r = {c - fit * 0.5f, c + fit * 0.5f};
    }
    Vec4 fill(float(Fill), std::clamp(FillAmount, 0.0f, 1.0f), float(FillOrigin),
              FillClockwise ? 1.0f : 0.0f);
    if (Fill != FillMethod::None && FillAmount <= 0.0f) return;
    float scale = std::min(std::abs(rect.CanvasScale().x), std::abs(rect.CanvasScale().y));
    float radius = std::min(CornerRadius * scale, std::min(r.Size().x, r.Size().y) * 0.5f);
    // The band of an outline rides in the fill slot as a method of its own (4).
    if (OutlineWidth > 0.0f && !Picture && Fill == FillMethod::None)
        fill = Vec4(4.0f, OutlineWidth * scale, 0.0f, 0.0f);
    if (UseGradient && !Picture && Fill == FillMethod::None) {
        mesh.AddGradientQuad(r.Min, r.Max, WithAlpha(Tint, alpha), WithAlpha(GradientTopColor, alpha), radius,
                             GradientHorizontal);
        return;
    }
    mesh.AddQuad(
        r.Min, r.Max, Vec2(0.0f), Vec2(1.0f), WithAlpha(Tint, alpha), radius,
        Picture ? UIDrawMode::Sprite : UIDrawMode::Solid,
        Picture ? Render::CanvasTexture{Picture.get(), Picture->Width, Picture->Height, Picture->Rgba.data()}
                : Render::CanvasTexture{},
        fill);
}

bool Image::HitTest(const RectTransform& rect, Vec2 p) const {
    const UIRect& r = rect.CanvasRect();
    if (!r.Contains(p)) return false;
    if (CornerRadius <= 0.0f) return true;
    float scale = std::min(std::abs(rect.CanvasScale().x), std::abs(rect.CanvasScale().y));
    float radius = std::min(CornerRadius * scale, std::min(r.Size().x, r.Size().y) * 0.5f);
    Vec2 half = r.Size() * 0.5f;
    Vec2 q = glm::abs(p - r.Centre()) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.0f))) <= radius;
}

const Font* Text::GetFont() const {
    auto* ui = UISystem::Current();
    return ui ? ui->GetFont(FontPath) : nullptr;
}

const TextLayout& Text::LayoutFor(const Font& font, Vec2 box) const {
    bool same = _layoutKey.FontUsed == &font && _layoutKey.Size == FontSize &&
                _layoutKey.Spacing == LineSpacing && _layoutKey.Box == box &&
                _layoutKey.Anchor == Alignment && _layoutKey.Wrap == Wrap &&
                _layoutKey.Shrink == ShrinkToFit && _layoutKey.Value == Value;
    if (!same) {
        font.Layout(Value, FontSize, box, Alignment, Wrap, LineSpacing, _layout);
        if (ShrinkToFit && box.x > 0.0f && box.y > 0.0f &&
            (_layout.Size.x > box.x || _layout.Size.y > box.y)) {
            const float fit =
                std::min(box.x / std::max(_layout.Size.x, 1e-3f), box.y / std::max(_layout.Size.y, 1e-3f));
            font.Layout(Value, FontSize * std::max(fit, 0.5f), box, Alignment, Wrap, LineSpacing, _layout);
        }
        _layoutKey = {Value, &font, FontSize, LineSpacing, box, Alignment, Wrap, ShrinkToFit};
    }
    return _layout;
}

Vec2 Text::PreferredSize() const {
    const Font* font = GetFont();
    auto* rect = Rect();
    if (!font || !rect) return Vec2(0.0f);
    return LayoutFor(*font, rect->LocalRect().Size()).Size;
}

void Text::Populate(UIMesh& mesh, const RectTransform& rect, float alpha) {
    const Font* font = GetFont();
    if (!font || Value.empty()) return;
    UIRect local = rect.LocalRect();
    const TextLayout& layout = LayoutFor(*font, local.Size());
    Vec2 scale = rect.CanvasScale();
    Vec2 origin = rect.CanvasPivot() + local.Min * scale;
    const Render::CanvasTexture atlas{font, font->AtlasWidth(), font->AtlasHeight(), font->Atlas().data()};
    auto emit = [&](Vec2 offset, const Color& c) {
        for (auto& q : layout.Quads)
            mesh.AddQuad(origin + (q.Min + offset) * scale, origin + (q.Max + offset) * scale, q.UvMin,
                         q.UvMax, c, 0.0f, UIDrawMode::Text, atlas);
    };
    if (ShadowOffset > 0.0f) emit(Vec2(ShadowOffset * 0.5f, -ShadowOffset), WithAlpha(ShadowColor, alpha));
    emit(Vec2(0.0f), WithAlpha(Tint, alpha));
}

} // namespace Platform::UI
