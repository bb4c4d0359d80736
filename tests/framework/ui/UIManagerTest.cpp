#include "framework/ui/UIManager.h"
#include "framework/core/managers/Managers.h"
#include "framework/ui/UIAFade.h"
#include "framework/ui/UIAScale.h"
#include "framework/ui/UIM.h"
#include "framework/ui/UITweens.h"
#include "framework/ui/UITypes.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/tasks/Awaitables.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using namespace Loomwork::Core::UI;
using Platform::Tasks::Task;
using Platform::Testing::TestRuntime;

namespace Loomwork::Core::UI {
struct UIAuthoring {
    static void StartFaded(UIManager& m, bool faded) { m._startFaded = faded; }
    static void Scale(UIAScale& a, Platform::UI::RectTransform& target, float from, float to,
                      float duration) {
        a._scaleTarget = Platform::Ref<Platform::UI::RectTransform>(target);
        a._startScale = from;
        a._endScale = to;
        a._duration = duration;
    }
};
} // namespace Loomwork::Core::UI

namespace UITest {

/// Every hook of every test entity, as "<name>.<hook>".
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

template <class Base> class Recording : public Base {
protected:
    std::string Tag(const char* hook) const {
        return std::string(ShortTypeName(this->TypeQualifiedName())) + "." + hook;
    }
    Task<> OnCreation() override {
        Events().push_back(Tag("OnCreation"));
        return {};
    }
    void OnShowBegin() override { Events().push_back(Tag("OnShowBegin")); }
    Task<> ShowAnimation(Tasks::CancellationToken) override {
        Events().push_back(Tag("ShowAnimation"));
        return {};
    }
    void OnShowEnd() override { Events().push_back(Tag("OnShowEnd")); }
    void OnHideBegin() override { Events().push_back(Tag("OnHideBegin")); }
    Task<> HideAnimation(Tasks::CancellationToken) override {
        Events().push_back(Tag("HideAnimation"));
        return {};
    }
    void OnHideEnd() override { Events().push_back(Tag("OnHideEnd")); }
};

#define UI_TEST_ENTITY(Name, Kind)                                                                           \
    class Name : public Recording<Kind> {                                                                    \
    public:                                                                                                  \
        static void Describe(Assets::Fields<Name>& f) { f.Base<Kind>(); }                                    \
    };
UI_TEST_ENTITY(W1, UIWindow)
UI_TEST_ENTITY(W2, UIWindow)
UI_TEST_ENTITY(W3, UIWindow)
UI_TEST_ENTITY(PA, UIWindowDependentPanel)
UI_TEST_ENTITY(PB, UIWindowDependentPanel)
UI_TEST_ENTITY(PS, UISelfDependentPanel)
UI_TEST_ENTITY(PD, UISelfDependentPanel)
UI_TEST_ENTITY(PButtons, UISelfDependentPanel)
UI_TEST_ENTITY(PNever, UISelfDependentPanel)

} // namespace UITest

namespace {

using namespace UITest;

struct UIFixture {
    Assets::TypeRegistry types;
    std::unique_ptr<Assets::ContentLibrary> content;
    TestRuntime rt;
    Platform::UI::UISystem ui{rt.GetEngine(), ""};
    UIManager* manager = nullptr;

    explicit UIFixture(bool startFaded = true) {
        Events().clear();
        RegisterTypes(types);
        types.Add<W1>(), types.Add<W2>(), types.Add<W3>(), types.Add<PA>(), types.Add<PB>(), types.Add<PS>();
        types.Add<PD>(), types.Add<PButtons>(), types.Add<PNever>();
        content =
            std::make_unique<Assets::ContentLibrary>(KETCH_SOURCE_DIR "/tests/framework/ui/fixtures", types);
        rt.GetEngine().GetInput().SetScreenSize({540, 960});
        auto config = content->LoadConfig<UIConfig>("ui.json");
        EXPECT_TRUE(config) << rt.LogText();
        SceneObject& root = rt.Create("UI");
        Engine::BuildScope scope(rt.GetEngine());
        root.AddComponent<Platform::UI::RectTransform>();
        root.AddComponent<Platform::UI::Canvas>();
        root.AddComponent<Platform::UI::GraphicRaycaster>();
        manager = &root.AddComponent<UIManager>();
        manager->SetConfig(config);
        UIAuthoring::StartFaded(*manager, startFaded);
    }
    /// Steps until every entity of the configuration is registered.
    void CreateAll() {
        rt.Step(12);
        ASSERT_TRUE(manager->EntitiesCreated());
    }
    template <class T> T& Get() {
        T* e = manager->ResolveUIEntity<T>();
        EXPECT_TRUE(e) << "not registered";
        return *e;
    }
    std::vector<UIWindow*> Stack() const { return manager->WindowsStack(); }
    std::vector<UIPanel*> Panels() const { return manager->ShowedPanels(); }
    static size_t Count(const std::string& event) {
        return size_t(std::count(Events().begin(), Events().end(), event));
    }
};

TEST(UIManagerTest, BuildsGroupsAndCreatesStartUpEntitiesFirstThenOnePerFrame) {
    UIFixture f;
    std::vector<std::string> names;
    for (Transform* child : f.manager->GetTransform().Children())
        names.push_back(child->Object().Name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"DefaultParent", "Windows", "WindowDependentPanels",
                                        "SelfDependentPanels", "PopUpPanels", "Transitions", "FadeImage"}));
    for (Transform* child : f.manager->GetTransform().Children())
        EXPECT_EQ(child->Object().Layer(), 5);
    // The start-up entities exist at once; the others come one per frame.
    EXPECT_TRUE(f.manager->ResolveUIEntity<W1>());
    EXPECT_TRUE(f.manager->ResolveUIEntity<PA>());
    EXPECT_FALSE(f.manager->ResolveUIEntity<W2>());
    f.rt.Step();
    EXPECT_TRUE(f.manager->ResolveUIEntity<W2>());
    EXPECT_FALSE(f.manager->ResolveUIEntity<W3>());
    f.rt.Step();
    EXPECT_TRUE(f.manager->ResolveUIEntity<W3>());
    f.CreateAll();

    EXPECT_EQ(&f.Get<W1>().GetTransform().Parent()->Object(), f.manager->Group("Windows"));
    EXPECT_EQ(&f.Get<PA>().GetTransform().Parent()->Object(), f.manager->Group("WindowDependentPanels"));
    EXPECT_EQ(&f.Get<PS>().GetTransform().Parent()->Object(), f.manager->Group("SelfDependentPanels"));
    EXPECT_EQ(f.manager->Group("Transitions")->GetTransform().ChildCount(), 2u);
    EXPECT_FALSE(f.Get<W1>().IsVisible());
    // The second PA entry is refused and its instance destroyed.
    EXPECT_EQ(f.rt.Errors(
                  "Couldn't register ui entity PA -> Another instance of this entity is already registered."),
              1u);
    EXPECT_EQ(f.manager->Group("WindowDependentPanels")->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(f.Count("PA.OnCreation"), 1u);
    // Starts faded: opaque and blocking input.
    EXPECT_EQ(f.manager->FadeGroup()->Alpha, 1.0f);
    EXPECT_TRUE(f.manager->FadeImage()->RaycastTarget);
}

TEST(UIManagerTest, WindowStackGoesForwardAndBackWithItsPanels) {
    UIFixture f;
    f.CreateAll();
    auto& w1 = f.Get<W1>();
    auto& w2 = f.Get<W2>();
    auto& w3 = f.Get<W3>();
    auto& pa = f.Get<PA>();
    auto& pb = f.Get<PB>();

    RunParallel(f.manager->ShowWindow(w1, true));
    RunParallel(f.manager->ShowWindow(w2, true));
    f.rt.StepSeconds(1.0);
    // PA is listed by both windows: it stays shown across the switch, never hidden and shown again.
    EXPECT_EQ(f.Count("PA.OnShowBegin"), 1u);
    EXPECT_EQ(f.Count("PA.OnHideBegin"), 0u);
    EXPECT_EQ(f.Panels(), (std::vector<UIPanel*>{&pa, &pb}));
    RunParallel(f.manager->ShowWindow(w3, true));
    f.rt.StepSeconds(1.0);
    EXPECT_EQ(f.Stack(), (std::vector<UIWindow*>{&w1, &w2, &w3}));
    EXPECT_TRUE(f.Panels().empty());
    EXPECT_FALSE(pa.IsVisible());
    EXPECT_FALSE(w2.IsVisible());

    RunParallel(f.manager->HideCurrentWindow(true));
    f.rt.StepSeconds(1.0);
    EXPECT_EQ(f.Stack(), (std::vector<UIWindow*>{&w1, &w2}));
    EXPECT_EQ(f.manager->CurrentWindow().Value().Get(), &w2);
    EXPECT_TRUE(w2.IsVisible());
    EXPECT_FALSE(w3.IsVisible());
    EXPECT_EQ(f.Panels(), (std::vector<UIPanel*>{&pa, &pb}));

    RunParallel(f.manager->HideCurrentWindow(true));
    f.rt.StepSeconds(1.0);
    EXPECT_EQ(f.Stack(), (std::vector<UIWindow*>{&w1}));
    EXPECT_EQ(f.manager->CurrentWindow().Value().Get(), &w1);
    EXPECT_EQ(f.Panels(), (std::vector<UIPanel*>{&pa}));
    EXPECT_EQ(f.Count("W1.OnShowEnd"), 2u);

    RunParallel(f.manager->HideCurrentWindow(true));
    f.rt.StepSeconds(1.0);
    EXPECT_TRUE(f.Stack().empty());
    EXPECT_EQ(f.manager->CurrentWindow().Value().Get(), nullptr);
    EXPECT_TRUE(f.Panels().empty());
    EXPECT_FALSE(pa.IsVisible());

    RunParallel(f.manager->HideCurrentWindow(true));
    EXPECT_EQ(f.rt.Warnings("Nothing to hide. There is no open window."), 1u);
    RunParallel(f.manager->HideWindow(w2, true));
    EXPECT_EQ(f.rt.Warnings("Couldn't hide W2 window. It is not opened."), 1u);
}

TEST(UIManagerTest, SwitchWithoutCloseAnimationStillAnimatesTheNewWindow) {
    UIFixture f;
    f.CreateAll();
    auto& w2 = f.Get<W2>();
    auto& w3 = f.Get<W3>();
    RunParallel(f.manager->ShowWindow(w2, false));
    f.rt.StepSeconds(1.0);
    Events().clear();
    RunParallel(f.manager->ShowWindow(w3, false));
    // W2 is gone in the same step, without its close animation.
    EXPECT_FALSE(w2.IsVisible());
    EXPECT_EQ(f.Count("W2.HideAnimation"), 0u);
    EXPECT_EQ(f.Count("W2.OnHideEnd"), 1u);

    Events().clear();
    RunParallel(f.manager->ShowWindow(w2, false));
    // W2's show animation (a 0.5 s fade) plays: OnShowEnd only after it.
    EXPECT_EQ(f.Count("W2.ShowAnimation"), 1u);
    EXPECT_EQ(f.Count("W2.OnShowEnd"), 0u);
    EXPECT_LT(w2.CG()->Alpha, 0.1f);
    f.rt.StepSeconds(0.3);
    EXPECT_EQ(f.Count("W2.OnShowEnd"), 0u);
    f.rt.StepSeconds(0.3);
    EXPECT_EQ(f.Count("W2.OnShowEnd"), 1u);
    EXPECT_EQ(w2.CG()->Alpha, 1.0f);
}

TEST(UIManagerTest, PanelRequestsAreIdempotentAndAnUnregisteredPanelTimesOut) {
    UIFixture f;
    f.CreateAll();
    auto& ps = f.Get<PS>();
    RunParallel(f.manager->ShowPanel(ps, false));
    RunParallel(f.manager->ShowPanel(ps, false));
    EXPECT_EQ(f.Count("PS.OnShowBegin"), 1u);
    RunParallel(f.manager->HidePanel(ps, false));
    RunParallel(f.manager->HidePanel(ps, false));
    EXPECT_EQ(f.Count("PS.OnHideBegin"), 1u);

    Task<> waiting = f.manager->ShowPanel<PNever>();
    f.rt.StepSeconds(29.5);
    EXPECT_FALSE(waiting.IsCompleted());
    EXPECT_EQ(f.rt.Errors("registration timed out"), 0u);
    f.rt.StepSeconds(1.0);
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    EXPECT_EQ(f.rt.Errors("Awaiting for UI Entity (PNever) registration timed out!"), 1u);
    EXPECT_TRUE(f.Panels().empty());
}

TEST(UIManagerTest, ShowAndHideWithoutAnimationRunTheHooksInOneStep) {
    UIFixture f;
    f.CreateAll();
    auto& ps = f.Get<PS>();
    auto* fade = ps.GetComponent<UIAFade>();
    ASSERT_TRUE(fade);
    ps.CG()->Alpha = 0.7f; // the alpha measured at creation (1) is the default, not this one
    RunParallel(ps.Show(false));
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"W1.OnCreation", "PA.OnCreation", "W2.OnCreation", "W3.OnCreation",
                                        "PB.OnCreation", "PS.OnCreation", "PD.OnCreation",
                                        "PButtons.OnCreation", "PS.OnShowBegin", "PS.OnShowEnd"}));
    EXPECT_TRUE(ps.IsVisible());
    EXPECT_EQ(ps.CG()->Alpha, 1.0f); // reset to the default when shown from hidden

    Events().clear();
    ps.CG()->Alpha = 0.2f;
    RunParallel(ps.Hide(false));
    EXPECT_EQ(Events(), (std::vector<std::string>{"PS.OnHideBegin", "PS.OnHideEnd"}));
    EXPECT_EQ(ps.CG()->Alpha, fade->DefaultAlpha());
    EXPECT_FALSE(ps.IsVisible());
    EXPECT_FALSE(ps.GetComponent<Platform::UI::GraphicRaycaster>()->Enabled());
}

TEST(UIManagerTest, AShowOrHideInterruptsTheRunningAnimation) {
    UIFixture f;
    f.CreateAll();
    auto& ps = f.Get<PS>();
    RunParallel(ps.Show(true));
    f.rt.StepSeconds(0.2);
    float midway = ps.CG()->Alpha;
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    RunParallel(ps.Hide(true));
    f.rt.StepSeconds(1.0);
    EXPECT_EQ(f.Count("PS.OnShowEnd"), 0u);
    EXPECT_EQ(f.Count("PS.OnHideEnd"), 1u);
    EXPECT_FALSE(ps.IsVisible());

    // Showing during a hide finds the canvas still on: no reset, and the hide never finishes.
    Events().clear();
    RunParallel(ps.Show(false));
    f.rt.StepSeconds(0.6);
    RunParallel(f.manager->HidePanel(ps, true));
    f.rt.StepSeconds(0.1);
    ps.CG()->Alpha = 0.33f;
    RunParallel(f.manager->ShowPanel(ps, true));
    EXPECT_LT(ps.CG()->Alpha, 0.05f); // the fade starts over, with no reset to the default
    f.rt.StepSeconds(1.0);
    EXPECT_EQ(f.Count("PS.OnHideEnd"), 0u);
    EXPECT_EQ(f.Count("PS.OnShowEnd"), 2u);
    EXPECT_TRUE(ps.IsVisible());
}

TEST(UIAScaleTest, EasesWithTheInstalledSourceTakenAtTheStart) {
    TestRuntime rt;
    auto& object = rt.Create("Scaled");
    auto& target = object.AddComponent<Platform::UI::RectTransform>();
    auto& scale = object.AddComponent<UIAScale>();
    UIAuthoring::Scale(scale, target, 0.0f, 1.0f, 1.0f);
    auto quarterWay = [&] {
        RunParallel(scale.Play({}));
        rt.StepSeconds(0.25);
        const float s = target.GetTransform().LocalScale().x;
        rt.StepSeconds(1.0);
        EXPECT_FLOAT_EQ(target.GetTransform().LocalScale().x, 1.0f);
        return s;
    };
    const float fallback = quarterWay();
    EXPECT_NEAR(fallback, UIEaseInOut(0.25f), 0.03f); // slow at the start
    EXPECT_LT(fallback, 0.2f);

    SetUIEaseInOutSource([] { return UIEase([](float t) { return t; }); });
    EXPECT_NEAR(quarterWay(), 0.25f, 0.03f);
    SetUIEaseInOutSource([] { return UIEase(); }); // a source without a preset falls back
    EXPECT_NEAR(quarterWay(), UIEaseInOut(0.25f), 0.03f);
    SetUIEaseInOutSource({});
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
}

TEST(UIManagerTest, DelayedAnimationWaitsOnRealTimeWhileGameTimeStands) {
    UIFixture f;
    f.CreateAll();
    auto& pd = f.Get<PD>();
    f.rt.SetTimeScale(0.0f);
    RunParallel(pd.Show(true));
    f.rt.StepSeconds(0.4);
    EXPECT_EQ(pd.CG()->Alpha, 0.0f); // still waiting its delay
    f.rt.StepSeconds(0.35);
    EXPECT_GT(pd.CG()->Alpha, 0.2f);
    EXPECT_EQ(f.Count("PD.OnShowEnd"), 0u);
    f.rt.StepSeconds(0.4);
    EXPECT_EQ(f.Count("PD.OnShowEnd"), 1u);
}

TEST(UIManagerTest, CrossFadeSignalsInOrderAroundTheAwaitedTask) {
    UIFixture f;
    f.CreateAll();
    auto& w1 = f.Get<W1>();
    auto& w2 = f.Get<W2>();
    auto& w3 = f.Get<W3>();
    RunParallel(f.manager->ShowWindow(w1, false));
    f.rt.StepSeconds(0.2);
    Events().clear();

    std::vector<std::pair<std::string, double>> seen;
    auto& time = f.rt.GetTime();
    auto* transition =
        f.manager->Group("Transitions")->GetTransform().Children()[0]->Object().GetComponent<UITransition>();
    ASSERT_TRUE(transition);
    transition->CloseCurrentWindow.Subscribe([&] { seen.emplace_back("close", time.TotalTime()); });
    transition->OpenNextWindow.Subscribe([&] { seen.emplace_back("open", time.TotalTime()); });
    const double start = time.TotalTime();
    Task<> done = f.manager->ShowWindowWithTransition(w3, "CrossFade", [&]() -> Task<> {
        seen.emplace_back("task", time.TotalTime());
        co_await Tasks::Delay(0.2f);
        seen.emplace_back("task done", time.TotalTime());
    });
    EXPECT_TRUE(transition->GetComponent<Platform::UI::Canvas>()->Enabled());
    f.rt.StepSeconds(0.6);
    // Half-way the old window is half faded and the new one is not yet opening.
    EXPECT_NEAR(w1.CG()->Alpha, 0.4f, 0.05f);
    f.rt.StepSeconds(1.0);
    ASSERT_TRUE(done.IsCompletedSuccessfully());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "task");
    EXPECT_NEAR(seen[0].second - start, 0.5, 0.05);
    EXPECT_EQ(seen[1].first, "task done");
    EXPECT_EQ(seen[2].first, "open");
    EXPECT_NEAR(seen[2].second - start, 0.7, 0.05);
    EXPECT_EQ(seen[3].first, "close");
    EXPECT_NEAR(seen[3].second - start, 1.0, 0.05);
    EXPECT_FALSE(w1.IsVisible());
    EXPECT_EQ(w1.CG()->Alpha, 1.0f); // opaque again for its next show
    EXPECT_TRUE(w3.IsVisible());
    EXPECT_FALSE(transition->GetComponent<Platform::UI::Canvas>()->Enabled());
    EXPECT_EQ(f.Stack(), (std::vector<UIWindow*>{&w1, &w3}));

    // The iris closes, raises close then open, waits for the task, and opens.
    seen.clear();
    auto* iris =
        f.manager->Group("Transitions")->GetTransform().Children()[1]->Object().GetComponent<UITransition>();
    iris->CloseCurrentWindow.Subscribe([&] { seen.emplace_back("close", 0); });
    iris->OpenNextWindow.Subscribe([&] { seen.emplace_back("open", 0); });
    RunParallel(f.manager->ShowWindowWithTransition(w2, "ImageWithEmptyCenter", [&]() -> Task<> {
        seen.emplace_back("task", 0);
        return {};
    }));
    f.rt.StepSeconds(1.5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "close");
    EXPECT_EQ(seen[1].first, "open");
    EXPECT_EQ(seen[2].first, "task");
    EXPECT_TRUE(w2.IsVisible());
    EXPECT_FALSE(w3.IsVisible());

    // An unknown key falls back to a plain switch.
    RunParallel(f.manager->ShowWindowWithTransition(w1, "Nope"));
    EXPECT_EQ(f.rt.Errors("Transition with key=\"Nope\" not found in UIConfig!"), 1u);
    f.rt.StepSeconds(0.5);
    EXPECT_TRUE(w1.IsVisible());
}

TEST(UIManagerTest, FadeOverlayOpacityBlockingAndColour) {
    UIFixture f(false);
    auto* group = f.manager->FadeGroup();
    auto* image = f.manager->FadeImage();
    EXPECT_EQ(group->Alpha, 0.0f);
    EXPECT_FALSE(image->RaycastTarget);
    RunParallel(f.manager->FadeTo(0.5f, 0.0f));
    EXPECT_EQ(group->Alpha, 0.5f);
    EXPECT_TRUE(image->RaycastTarget);
    RunParallel(f.manager->FadeTo(0.0f, 0.0f));
    EXPECT_EQ(group->Alpha, 0.0f);
    EXPECT_FALSE(image->RaycastTarget);

    UIM::SetFadeColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(image->Tint, Color(0.2f, 0.4f, 0.6f, 1.0f));

    // A timed fade on game time: slower at half speed; done after its time plus one frame.
    f.rt.SetTimeScale(0.5f);
    Task<> fade = f.manager->Fade(0.5f);
    EXPECT_TRUE(image->RaycastTarget);
    f.rt.StepSeconds(0.5);
    EXPECT_NEAR(group->Alpha, 0.5f, 0.05f);
    f.rt.StepSeconds(0.55);
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_TRUE(fade.IsCompleted());
    Task<> out = f.manager->FadeOut(0.2f);
    f.rt.SetTimeScale(1.0f);
    f.rt.StepSeconds(0.3);
    EXPECT_EQ(group->Alpha, 0.0f);
    EXPECT_FALSE(image->RaycastTarget);
}

TEST(UIManagerTest, ActiveButtonsReportClicksInactiveOnesDoNot) {
    UIFixture f;
    f.CreateAll();
    int clicks = 0;
    f.manager->UiButtonClicked.Subscribe([&] { ++clicks; });
    auto& p = f.Get<PButtons>();
    ASSERT_EQ(p.Buttons().size(), 1u);
    p.Buttons()[0]->Press();
    EXPECT_EQ(clicks, 1);
    SceneObject* off = nullptr;
    for (Transform* child : p.GetTransform().Children())
        if (child->Object().Name() == "Off") off = &child->Object();
    ASSERT_TRUE(off);
    off->SetActive(true);
    off->GetComponent<Platform::UI::Button>()->Press();
    EXPECT_EQ(clicks, 1);
}

TEST(UIManagerTest, MissingConfigurationDestroysTheManager) {
    TestRuntime rt;
    SceneObject& root = rt.Create("UI");
    root.AddComponent<UIManager>();
    EXPECT_EQ(rt.Errors("UIConfig should be stated!"), 1u);
    EXPECT_EQ(rt.Errors("Self destructed."), 1u);
    rt.Step();
    EXPECT_FALSE(root.GetComponent<UIManager>());
    UIM::SetFadeColor(Color(1.0f));
    EXPECT_EQ(rt.Errors("[MUI]: Action failed. UI Manager is not initialized yet."), 1u);
}

} // namespace
