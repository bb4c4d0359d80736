#include "framework/ui/RoundedButton.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::UI;
using Loomwork::Core::UI::RoundedButton;
using Loomwork::Core::UI::TypeOfShadow;
using Platform::Testing::TestRuntime;

namespace {

struct ButtonFixture {
    TestRuntime rt;
    UISystem ui{rt.GetEngine(), ""};
    SceneObject& canvas = rt.Create("Canvas");
    SceneObject& object = rt.Create("Play", &canvas.GetTransform());
    RoundedButton* button = nullptr;
    Image* main = nullptr;
    Image* shadow = nullptr;

    ButtonFixture() {
        rt.GetEngine().GetInput().SetScreenSize({1080, 1920});
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<GraphicRaycaster>();
        auto& rect = object.AddComponent<RectTransform>();
        rect.SizeDelta = {400, 160};
        object.AddComponent<Image>().Tint = Color(0.0f); // invisible hit area
        auto part = [&](const char* name) -> Image& {
            auto& o = rt.Create(name, &object.GetTransform());
            o.AddComponent<RectTransform>().Stretch();
            return o.AddComponent<Image>();
        };
        shadow = &part("Shadow");
        main = &part("Main");
        Engine::BuildScope scope(rt.GetEngine());
        button = &object.AddComponent<RoundedButton>();
        button->MainPart = Ref<Image>(main);
        button->ShadowPart = Ref<Image>(shadow);
    }
    float Scale() const { return object.GetTransform().LocalScale().x; }
};

TEST(RoundedButtonTest, ViewFollowsSettingsAndShadowModes) {
    ButtonFixture f;
    EXPECT_EQ(f.main->CornerRadius, 75.0f);
    EXPECT_EQ(f.main->Rect()->OffsetMin().y, 18.0f);
    EXPECT_EQ(f.main->Tint, f.button->ButtonColor());
    EXPECT_EQ(f.shadow->Tint, f.button->InteractableShadowColor());

    f.button->SetShadowType(TypeOfShadow::Darkening);
    // (164, 225, 0) has value 225/255; 20 % darker is 0.682 with the same hue and saturation.
    Color dark = f.shadow->Tint;
    EXPECT_NEAR(std::max({dark.r, dark.g, dark.b}), 225.0f / 255.0f - 0.2f, 1e-4f);
    EXPECT_NEAR(dark.b, 0.0f, 1e-4f);
    EXPECT_NEAR(dark.r / dark.g, 164.0f / 225.0f, 1e-3f);
    EXPECT_EQ(dark.a, 1.0f);

    f.button->SetInteractable(false);
    EXPECT_EQ(f.main->Tint, f.button->NotInteractableColor());
    f.button->SetButtonRoundness(30.0f);
    EXPECT_EQ(f.shadow->CornerRadius, 30.0f);
}

TEST(RoundedButtonTest, PressShrinksOnGameTimeAndReleaseReturnsFromWhereItIs) {
    ButtonFixture f;
    using T = PointerInput::Type;
    f.rt.Step();
    f.rt.Pointer(T::Down, {540, 960});
    f.rt.Step();
    EXPECT_EQ(f.button->LastState(), SelectionState::Pressed);
    f.rt.StepSeconds(0.2);
    EXPECT_NEAR(f.Scale(), 0.95f, 0.01f);

    // Slow motion stretches the animation: after 0.05 s of real time at scale 0.5 it is a quarter done.
    f.rt.Pointer(T::Up, {540, 960});
    f.rt.SetTimeScale(0.5f);
    f.rt.Step(); // release: the return starts from 0.95
    f.rt.StepSeconds(0.05);
    EXPECT_GT(f.Scale(), 0.95f);
    EXPECT_LT(f.Scale(), 0.98f);
    f.rt.SetTimeScale(1.0f);
    f.rt.StepSeconds(0.2);
    EXPECT_NEAR(f.Scale(), 1.0f, 0.01f);

    // Released during the shrink: the return begins at the current, partly shrunk scale.
    f.rt.Pointer(T::Down, {540, 960});
    f.rt.Step(3);
    float mid = f.Scale();
    EXPECT_LT(mid, 1.0f);
    EXPECT_GT(mid, 0.95f);
    f.rt.Pointer(T::Up, {540, 960});
    f.rt.Step();
    EXPECT_GE(f.Scale(), mid - 1e-4f);
}

TEST(RoundedButtonTest, DeactivatedWhileShrunkComesBackAtRestScale) {
    ButtonFixture f;
    using T = PointerInput::Type;
    f.rt.Step();
    f.rt.Pointer(T::Down, {540, 960});
    f.rt.StepSeconds(0.2);
    EXPECT_NEAR(f.Scale(), 0.95f, 0.01f);
    f.object.SetActive(false);
    f.object.SetActive(true);
    EXPECT_EQ(f.Scale(), 1.0f);
    f.rt.Step(10);
    EXPECT_EQ(f.Scale(), 1.0f); // nothing still running
}

} // namespace
