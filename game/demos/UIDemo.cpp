#include "game/demos/UIDemo.h"

#include "framework/ui/RoundedButton.h"
#include "game/demos/RenderDemo.h"
#include "platform/rx/FrameStreams.h"
#include "platform/ui/UISystem.h"

#include <cmath>

namespace Ketch::Demos {

using namespace Platform;
using namespace Platform::UI;

namespace {

RectTransform& Element(Engine& engine, const char* name, Transform& parent, Vec2 anchor, Vec2 position,
                       Vec2 size) {
    auto& o = engine.CreateObject(name, &parent);
    auto& r = o.AddComponent<RectTransform>();
    r.AnchorMin = r.AnchorMax = anchor;
    r.AnchoredPosition = position;
    r.SizeDelta = size;
    return r;
}

Text& Label(Engine& engine, Transform& parent, const char* name, std::string value, float size, Vec2 anchor,
            Vec2 position, Vec2 box) {
    auto& text = Element(engine, name, parent, anchor, position, box).Object().AddComponent<Text>();
    text.Value = std::move(value);
    text.FontSize = size;
    text.ShadowOffset = 4.0f;
    return text;
}

// Counts clicks and spins the radial fill; lives on the canvas.
class UIDemoDriver : public Behaviour {
public:
    Ref<Text> Counter;
    Ref<Image> Ring;
    Ref<Image> Bar;
    Rx::DisposableBag Bag;
    int Clicks = 0;

    void OnTick() override {
        float t = float(GameTime().TotalTime());
        if (auto* ring = Ring.Get()) ring->FillAmount = 0.5f + 0.5f * std::sin(t * 1.5f);
        if (auto* bar = Bar.Get()) bar->FillAmount = 0.6f + 0.35f * std::sin(t * 0.9f);
    }
    void OnDeactivate() override { Bag.Clear(); }
};

bool BuildUIDemo(Engine& engine, Scene&) {
    // The 3D demo behind, so the world-space bar has something to float over.
    if (!engine.LoadSceneNow(kRenderDemoScene, LoadSceneMode::Additive)) return false;

    auto& canvasObject = engine.CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.MatchWidthOrHeight = 0.0f;
    canvasObject.AddComponent<GraphicRaycaster>();
    Transform& root = canvasObject.GetTransform();
    auto& driver = canvasObject.AddComponent<UIDemoDriver>();

    // Top bar: level and money.
    auto& top = Element(engine, "TopBar", root, {0.5f, 1.0f}, {0, -110}, {1000, 160});
    auto& topImage = top.Object().AddComponent<Image>();
    topImage.Tint = Color(0.12f, 0.16f, 0.28f, 0.55f);
    topImage.CornerRadius = 60;
    Label(engine, top.GetTransform(), "Level", "LEVEL 3", 72, {0.5f, 0.5f}, {-180, 0}, {500, 120});
    Label(engine, top.GetTransform(), "Money", "1 250", 64, {1.0f, 0.5f}, {-170, 0}, {300, 120}).Tint =
        Color(1.0f, 0.82f, 0.2f, 1.0f);

    // A ring that fills radially.
    auto& ring = Element(engine, "Ring", root, {0.5f, 0.62f}, {0, 0}, {360, 360});
    auto& ringBack = ring.Object().AddComponent<Image>();
    ringBack.Tint = Color(1, 1, 1, 0.25f);
    ringBack.CornerRadius = 180;
    auto& fill = Element(engine, "Fill", ring.GetTransform(), {0.5f, 0.5f}, {0, 0}, {360, 360});
    auto& fillImage = fill.Object().AddComponent<Image>();
    fillImage.Tint = Color(0.25f, 0.55f, 1.0f, 1.0f);
    fillImage.CornerRadius = 180;
    fillImage.Fill = FillMethod::Radial360;
    fillImage.FillOrigin = 2;
    driver.Ring = Ref<Image>(fillImage);

    // The rounded button with its shadow and a click counter.
    auto& button = Element(engine, "PlayButton", root, {0.5f, 0.22f}, {0, 0}, {620, 200});
    auto& hit = button.Object().AddComponent<Image>();
    hit.Tint = Color(0.0f);
    auto part = [&](const char* name) -> Image& {
        auto& r = Element(engine, name, button.GetTransform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
        r.Stretch();
        return r.Object().AddComponent<Image>();
    };
    Image& shadow = part("Shadow");
    Image& main = part("Main");
    Label(engine, main.GetTransform(), "Caption", "TAP!", 88, {0.5f, 0.5f}, {0, 0}, {600, 160});
    auto& rounded = button.Object().AddComponent<Loomwork::Core::UI::RoundedButton>();
    rounded.MainPart = Ref<Image>(main);
    rounded.ShadowPart = Ref<Image>(shadow);
    auto& counter = Label(engine, root, "Clicks", "clicks: 0", 56, {0.5f, 0.1f}, {0, 0}, {800, 100});
    driver.Counter = Ref<Text>(counter);
    rounded.OnClick
        .Subscribe([&driver] {
            ++driver.Clicks;
            if (auto* c = driver.Counter.Get()) c->Value = "clicks: " + std::to_string(driver.Clicks);
        })
        .AddTo(driver.Bag);

    // A world-space health bar over the character.
    auto& worldCanvas = engine.CreateObject("HealthBarCanvas");
    worldCanvas.GetTransform().SetPosition({0.0f, 2.3f, 0.0f});
    auto& wc = worldCanvas.AddComponent<Canvas>();
    wc.Mode = RenderMode::WorldSpace;
    wc.WorldUnitsPerPixel = 0.01f;
    auto& wr = worldCanvas.AddComponent<RectTransform>();
    wr.SizeDelta = {160, 26};
    auto& barBack = Element(engine, "Back", worldCanvas.GetTransform(), {0.5f, 0.5f}, {0, 0}, {160, 26});
    auto& back = barBack.Object().AddComponent<Image>();
    back.Tint = Color(0.1f, 0.1f, 0.1f, 0.7f);
    back.CornerRadius = 13;
    auto& barFill = Element(engine, "Fill", worldCanvas.GetTransform(), {0.5f, 0.5f}, {0, 0}, {150, 18});
    auto& bar = barFill.Object().AddComponent<Image>();
    bar.Tint = Color(0.3f, 0.9f, 0.35f, 1.0f);
    bar.CornerRadius = 9;
    bar.Fill = FillMethod::Horizontal;
    driver.Bar = Ref<Image>(bar);
    // The bar faces the camera.
    Rx::EveryLateTick()
        .Subscribe([&engine, object = Ref<SceneObject>(worldCanvas)] {
            auto* o = object.Get();
            auto* cam = engine.FindObject("MainCamera");
            if (o && cam) o->GetTransform().SetRotation(cam->GetTransform().Rotation());
        })
        .AddTo(driver.Bag);
    return true;
}

} // namespace

void RegisterUIDemo(Engine& engine) {
    engine.RegisterScene(kUIDemoScene, BuildUIDemo);
}

} // namespace Ketch::Demos
