#include "platform/ui/InputSurface.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIMesh.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::UI;
using Platform::Testing::TestRuntime;

namespace {

const std::string kFont = std::string(KETCH_SYSTEM_FONT_DIR) + "/DejaVuSans-Bold.ttf";

struct UIFixture {
    TestRuntime rt;
    UISystem ui{rt.GetEngine(), kFont};
    SceneObject& canvasObject = rt.Create("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();

    UIFixture(Vec2 screen = {1080, 1920}) {
        rt.GetEngine().GetInput().SetScreenSize(screen);
        canvasObject.AddComponent<GraphicRaycaster>();
    }
    RectTransform& Element(const char* name, Transform* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                           Vec2 size) {
        auto& o = rt.Create(name, parent ? parent : &canvasObject.GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.AnchorMin = amin;
        rect.AnchorMax = amax;
        rect.Pivot = pivot;
        rect.AnchoredPosition = pos;
        rect.SizeDelta = size;
        return rect;
    }
};

TEST(CanvasTest, RectLayoutTable) {
    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, pos, size;
        UIRect expected; // canvas units on a 1080x1920 reference screen
    };
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{490, 935}, {590, 985}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {{860, 1790}, {1060, 1890}}},
        {"bottom-left corner, pivot 0", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, {{10, 10}, {60, 60}}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {{20, 20}, {1060, 1900}}},
        {"stretch horizontally at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 160},
         {{0, 1760}, {1080, 1920}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIFixture f;
        auto& r = f.Element("E", nullptr, c.amin, c.amax, c.pivot, c.pos, c.size);
        f.ui.Layout();
        EXPECT_NEAR(glm::distance(r.CanvasRect().Min, c.expected.Min), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(r.CanvasRect().Max, c.expected.Max), 0.0f, 1e-3f);
    }
}

TEST(CanvasTest, NestingScaleAndScaler) {
    UIFixture f;
    auto& panel = f.Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    auto& child = f.Element("Child", &panel.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    panel.GetTransform().SetLocalScale(Vec3(0.5f));
    f.ui.Layout();
    // The panel shrinks about its centre (540, 960) to 200x200; the child sits at its corner, halved.
    EXPECT_NEAR(glm::distance(child.CanvasRect().Min, Vec2(440, 860)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(child.CanvasRect().Max, Vec2(490, 910)), 0.0f, 1e-3f);

    // The scaler at two resolutions, matching the width: 540 wide is half the reference.
    EXPECT_FLOAT_EQ(f.canvas.ScaleFactorFor({540, 960}), 0.5f);
    f.canvas.MatchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(f.canvas.ScaleFactorFor({1080, 960}), 0.5f);
    f.canvas.MatchWidthOrHeight = 0.5f;
    EXPECT_NEAR(f.canvas.ScaleFactorFor({2160, 960}), 1.0f, 1e-5f); // log blend of 2 and 0.5
    // Matching the shorter sides: a tall phone keeps the full reference width, landscape the
    // reference's width on its height.
    f.canvas.Scaling = ScaleMode::MatchSmallerSide;
    EXPECT_FLOAT_EQ(f.canvas.ScaleFactorFor({540, 960}), 0.5f);
    EXPECT_FLOAT_EQ(f.canvas.ScaleFactorFor({1080, 2340}), 1.0f);
    EXPECT_FLOAT_EQ(f.canvas.ScaleFactorFor({960, 540}), 0.5f);
}

struct Receiver : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IPointerClickHandler {
    std::vector<std::string> got;
    void OnPointerDown(PointerEventData&) override { got.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { got.push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { got.push_back("begin"); }
    void OnDrag(PointerEventData&) override { got.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { got.push_back("end"); }
    void OnPointerClick(PointerEventData&) override { got.push_back("click"); }
};

TEST(CanvasTest, TopMostHitReceivesAndCanvasGroupsBlock) {
    UIFixture f({1080, 1920});
    auto& back = f.Element("Back", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    back.Object().AddComponent<Image>();
    auto& backReceiver = back.Object().AddComponent<Receiver>();
    auto& front = f.Element("Front", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    front.Object().AddComponent<Image>();
    auto& frontReceiver = front.Object().AddComponent<Receiver>();
    // A graphic child without handlers passes the event to its parent's handler.
    auto& label = f.Element("Label", &front.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.Object().AddComponent<Image>();

    f.rt.Tap({540, 960});
    EXPECT_EQ(frontReceiver.got, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(backReceiver.got.empty());

    auto& group = front.Object().AddComponent<CanvasGroup>();
    group.BlocksRaycasts = false;
    f.rt.Step(); // touches go by the last drawn frame's layout, so the change shows first
    frontReceiver.got.clear();
    f.rt.Tap({540, 960});
    EXPECT_TRUE(frontReceiver.got.empty());
    EXPECT_EQ(backReceiver.got, (std::vector<std::string>{"down", "up", "click"}));

    // Switching the canvas's hit testing off leaves nothing to hit.
    f.canvasObject.GetComponent<GraphicRaycaster>()->SetEnabled(false);
    f.rt.Step();
    backReceiver.got.clear();
    f.rt.Tap({540, 960});
    EXPECT_TRUE(backReceiver.got.empty());
}

TEST(CanvasTest, DragStartsAfterTheThresholdAndClickNeedsTheSameReceiver) {
    UIFixture f({1080, 1920});
    auto& surface = f.Element("Surface", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    surface.Object().AddComponent<Image>();
    auto& r = surface.Object().AddComponent<Receiver>();
    using T = PointerInput::Type;
    f.rt.Pointer(T::Down, {100, 100});
    f.rt.Pointer(T::Move, {109, 100}); // 9 px: still a press
    f.rt.Step();
    EXPECT_EQ(r.got, (std::vector<std::string>{"down"}));
    f.rt.Pointer(T::Move, {110, 100});
    f.rt.Pointer(T::Move, {150, 100});
    f.rt.Pointer(T::Up, {150, 100});
    f.rt.Step();
    // The same object takes the drag, so the press is not cancelled and the release still clicks.
    EXPECT_EQ(r.got, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "click", "end"}));
}

TEST(CanvasTest, ButtonSelectionStatesAndClicks) {
    UIFixture f({1080, 1920});
    auto& rect = f.Element("Button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120});
    auto& image = rect.Object().AddComponent<Image>();
    auto& button = rect.Object().AddComponent<Button>();
    button.TargetGraphic = Ref<Graphic>(image);
    int clicks = 0;
    button.OnClick.Subscribe([&] { ++clicks; });
    using T = PointerInput::Type;

    f.rt.Pointer(T::Move, {540, 960});
    f.rt.Step();
    EXPECT_EQ(button.CurrentState(), SelectionState::Highlighted);
    f.rt.Pointer(T::Down, {540, 960});
    f.rt.Step();
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(image.Tint, button.Colors.Pressed);
    f.rt.Pointer(T::Up, {540, 960});
    f.rt.Step();
    EXPECT_EQ(button.CurrentState(), SelectionState::Selected);
    EXPECT_EQ(clicks, 1);

    // Released outside: no click.
    f.rt.Pointer(T::Down, {540, 960});
    f.rt.Pointer(T::Up, {10, 10});
    f.rt.Step();
    EXPECT_EQ(clicks, 1);

    // A canvas group that forbids interaction disables the button.
    auto& group = f.canvasObject.AddComponent<CanvasGroup>();
    group.Interactable = false;
    button.RefreshState();
    EXPECT_EQ(button.CurrentState(), SelectionState::Disabled);
    f.rt.Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST(CanvasTest, TextLayoutWrapsAndAligns) {
    std::string error;
    auto font = Font::Load(kFont, error);
    ASSERT_TRUE(font) << error;
    TextLayout one, wrapped;
    font->Layout("Level 12", 60, {1000, 100}, TextAnchor::MiddleCenter, true, 1.0f, one);
    EXPECT_EQ(one.Lines, 1);
    EXPECT_EQ(one.Quads.size(), 7u); // the space has no quad
    float left = one.Quads.front().Min.x, right = one.Quads.back().Max.x;
    EXPECT_NEAR((left + right) * 0.5f, 500.0f, 6.0f); // centred
    font->Layout("Tap anywhere to play the next level", 60, {400, 400}, TextAnchor::UpperLeft, true, 1.0f,
                 wrapped);
    EXPECT_GE(wrapped.Lines, 3);
    EXPECT_LE(wrapped.Size.x, 400.0f);
    // Quads carry the distance-field padding around each glyph.
    for (auto& q : wrapped.Quads)
        EXPECT_GE(q.Min.x, -Font::kPadding * 60.0f / Font::kBakeSize - 1.0f);
    EXPECT_EQ(Font::Load("/nonexistent.ttf", error), nullptr);
    EXPECT_NE(error.find("cannot read the font"), std::string::npos);
}

// A title too wide for a narrow screen shrinks to its box, but never below half its size.
TEST(CanvasTest, ShrinkToFitKeepsATitleInsideItsBox) {
    UIFixture f;
    RectTransform& rect =
        f.Element("Title", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2000, 300});
    Text& text = rect.Object().AddComponent<Text>();
    text.Value = "COMPLETED!";
    text.FontSize = 150;
    text.Wrap = false;
    f.rt.Step();
    const float full = text.PreferredSize().x;
    ASSERT_GT(full, 400.0f);
    struct Case {
        float boxWidth;
        bool shrink;
        float expectedWidth;
    };
    for (const Case& c : {Case{2000, true, full}, Case{full * 0.7f, true, full * 0.7f},
                          Case{full * 0.7f, false, full}, Case{full * 0.2f, true, full * 0.5f}}) {
        rect.SizeDelta = {c.boxWidth, 300};
        text.ShrinkToFit = c.shrink;
        f.rt.Step();
        EXPECT_NEAR(text.PreferredSize().x, c.expectedWidth, full * 0.03f) << c.boxWidth << " " << c.shrink;
    }
}

TEST(CanvasTest, DrawListsFollowSiblingOrderAndHiddenCanvases) {
    UIFixture f({1080, 1920});
    auto& a = f.Element("A", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    a.Object().AddComponent<Image>().Tint = Color(1, 0, 0, 1);
    auto& nested = f.Element("Window", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& nestedCanvas = nested.Object().AddComponent<Canvas>();
    nested.Object().AddComponent<Image>().Tint = Color(0, 0, 1, 1);
    auto& draws = f.ui.BuildDrawLists();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].Mesh.Vertices.size(), 8u);
    EXPECT_EQ(draws[0].Mesh.Vertices[4].Tint, Color(0, 0, 1, 1)); // later sibling drawn last
    nestedCanvas.SetEnabled(false);
    EXPECT_EQ(f.ui.BuildDrawLists()[0].Mesh.Vertices.size(), 4u);
}

TEST(CanvasTest, AGradientImageShadesFromItsTintAtTheBottomToItsTopColour) {
    UIFixture f({1080, 1920});
    auto& shade = f.Element("Shade", nullptr, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& image = shade.Object().AddComponent<Image>();
    image.Tint = Color(0, 0, 0.2f, 0.5f);
    image.UseGradient = true;
    image.GradientTopColor = Color(0, 0, 0.2f, 0);
    const auto& v = f.ui.BuildDrawLists()[0].Mesh.Vertices;
    ASSERT_EQ(v.size(), 4u); // drawn although one end is fully transparent
    for (const UIVertex& corner : v)
        EXPECT_EQ(corner.Tint.a, corner.Position.y < 480.0f ? 0.5f : 0.0f) << corner.Position.y;
    // Across instead: the tint at the left edge.
    image.GradientHorizontal = true;
    const auto& h = f.ui.BuildDrawLists()[0].Mesh.Vertices;
    ASSERT_EQ(h.size(), 4u);
    for (const UIVertex& corner : h)
        EXPECT_EQ(corner.Tint.a, corner.Position.x < 540.0f ? 0.5f : 0.0f) << corner.Position.x;
}

TEST(CanvasTest, InputSurfaceStreamsOneEventObjectPerTouch) {
    UIFixture f({1080, 1920});
    auto& rect = f.Element("Surface", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rect.Object().AddComponent<Image>().Tint = Color(0.0f);
    auto& surface = rect.Object().AddComponent<InputSurface>();
    std::vector<PointerEventData*> seen;
    std::vector<Vec2> deltas;
    surface.PointerDown.Subscribe([&](PointerEventData* e) { seen.push_back(e); });
    surface.Drag.Subscribe([&](PointerEventData* e) {
        seen.push_back(e);
        deltas.push_back(e->Delta);
    });
    surface.PointerUp.Subscribe([&](PointerEventData* e) { seen.push_back(e); });
    using T = PointerInput::Type;
    f.rt.Pointer(T::Down, {100, 100});
    f.rt.Pointer(T::Move, {130, 100});
    f.rt.Pointer(T::Move, {130, 150});
    f.rt.Pointer(T::Up, {130, 150});
    f.rt.Step();
    ASSERT_EQ(seen.size(), 4u);
    for (auto* e : seen)
        EXPECT_EQ(e, seen.front());
    EXPECT_EQ(deltas, (std::vector<Vec2>{{30, 0}, {0, 50}}));
    EXPECT_EQ(seen.front()->PressPosition, Vec2(100, 100));
}

} // namespace
