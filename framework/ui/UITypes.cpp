#include "framework/ui/UITypes.h"

#include "framework/ui/RoundedButton.h"
#include "framework/ui/UIAFade.h"
#include "framework/ui/UIAScale.h"
#include "framework/ui/UIConfig.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UITCoverEffect.h"
#include "framework/ui/UITCrossFade.h"
#include "framework/ui/UITImageWithEmptyCenter.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

// Names of the canvas enums, found by argument-dependent lookup where the fields are described.
namespace Platform::UI {
static void Describe(Assets::EnumNames<RenderMode>& e) {
    e("ScreenSpace", RenderMode::ScreenSpace)("WorldSpace", RenderMode::WorldSpace);
}
static void Describe(Assets::EnumNames<ScaleMode>& e) {
    e("ConstantPixelSize", ScaleMode::ConstantPixelSize)(
        "ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize)("MatchSmallerSide",
                                                               ScaleMode::MatchSmallerSide);
}
static void Describe(Assets::EnumNames<FillMethod>& e) {
    e("None", FillMethod::None)("Horizontal", FillMethod::Horizontal)("Vertical", FillMethod::Vertical)(
        "Radial360", FillMethod::Radial360);
}
static void Describe(Assets::EnumNames<TextAnchor>& e) {
    e("UpperLeft", TextAnchor::UpperLeft)("UpperCenter", TextAnchor::UpperCenter)(
        "UpperRight", TextAnchor::UpperRight)("MiddleLeft", TextAnchor::MiddleLeft)(
        "MiddleCenter", TextAnchor::MiddleCenter)("MiddleRight", TextAnchor::MiddleRight)(
        "LowerLeft", TextAnchor::LowerLeft)("LowerCenter", TextAnchor::LowerCenter)("LowerRight",
                                                                                    TextAnchor::LowerRight);
}
} // namespace Platform::UI

namespace Loomwork::Core::UI {

void UIConfig::Describe(Platform::Assets::Fields<UIConfig>& f) {
    f.Field("UIEntities", &UIConfig::UIEntities).Field("Transitions", &UIConfig::Transitions);
}

namespace {
using namespace Platform::UI;
using Platform::Assets::Fields;

void DescribeRect(Fields<RectTransform>& f) {
    f.Field("AnchorMin", &RectTransform::AnchorMin)
        .Field("AnchorMax", &RectTransform::AnchorMax)
        .Field("Pivot", &RectTransform::Pivot)
        .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
        .Field("SizeDelta", &RectTransform::SizeDelta);
}
void DescribeCanvas(Fields<Canvas>& f) {
    f.Field("Mode", &Canvas::Mode)
        .Field("SortingOrder", &Canvas::SortingOrder)
        .Field("Scaling", &Canvas::Scaling)
        .Field("ReferenceResolution", &Canvas::ReferenceResolution)
        .Field("MatchWidthOrHeight", &Canvas::MatchWidthOrHeight);
}
void DescribeGroup(Fields<CanvasGroup>& f) {
    f.Field("Alpha", &CanvasGroup::Alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
}
void DescribeRaycaster(Fields<GraphicRaycaster>&) {}
template <class G> void DescribeGraphic(Fields<G>& f) {
    f.Color("Color", &Graphic::Tint).Field("RaycastTarget", &Graphic::RaycastTarget);
}
void DescribeImage(Fields<Image>& f) {
    DescribeGraphic(f);
    f.Field("Fill", &Image::Fill)
        .Field("FillAmount", &Image::FillAmount)
        .Field("FillOrigin", &Image::FillOrigin)
        .Field("FillClockwise", &Image::FillClockwise)
        .Field("CornerRadius", &Image::CornerRadius)
        .Field("PreserveAspect", &Image::PreserveAspect)
        .Field("UseGradient", &Image::UseGradient)
        .Color("GradientTopColor", &Image::GradientTopColor)
        .Field("GradientHorizontal", &Image::GradientHorizontal)
        .Field("OutlineWidth", &Image::OutlineWidth);
}
void DescribeText(Fields<Text>& f) {
    DescribeGraphic(f);
    f.Field("Text", &Text::Value)
        .Field("FontPath", &Text::FontPath)
        .Field("FontSize", &Text::FontSize)
        .Field("Alignment", &Text::Alignment)
        .Field("Wrap", &Text::Wrap)
        .Field("LineSpacing", &Text::LineSpacing)
        .Field("ShrinkToFit", &Text::ShrinkToFit)
        .Field("ShadowOffset", &Text::ShadowOffset)
        .Color("ShadowColor", &Text::ShadowColor);
}
void DescribeButton(Fields<Button>& f) {
    f.Field("TargetGraphic", &Button::TargetGraphic);
}
} // namespace

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<RectTransform>(&DescribeRect);
    registry.Add<Canvas>(&DescribeCanvas);
    registry.Add<CanvasGroup>(&DescribeGroup);
    registry.Add<GraphicRaycaster>(&DescribeRaycaster);
    registry.Add<Image>(&DescribeImage);
    registry.Add<Text>(&DescribeText);
    registry.Add<Button>(&DescribeButton);
    registry.Add<RoundedButton>();

    registry.Add<UIConfig>();
    registry.Add<UIManager>();
    registry.Add<UIEntity>();
    registry.Add<UIWindow>();
    registry.Add<UIPanel>();
    registry.Add<UIWindowDependentPanel>();
    registry.Add<UISelfDependentPanel>();
    registry.Add<UIPopUpPanel>();
    registry.Add<UIAnimation>();
    registry.Add<UIAFade>();
    registry.Add<UIAScale>();
    registry.Add<UITransition>();
    registry.Add<UITCrossFade>();
    registry.Add<UITImageWithEmptyCenter>();
    registry.Add<UITCoverEffect>();
}

} // namespace Loomwork::Core::UI
