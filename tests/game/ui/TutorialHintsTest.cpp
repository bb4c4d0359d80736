// The tutorial's finger and hint widgets: where they move, on which clock, and that disposal or
// deactivation stops them wherever they are.

#include "game/ui/UIElementTutor8.h"
#include "game/ui/UIElementTutorDragTo.h"
#include "game/ui/UIElementTutorHoldTo.h"
#include "game/ui/UIElementTutorSwipeTo.h"
#include "platform/render/Camera.h"
#include "platform/tasks/Routine.h"
#include "tests/game/ui/TutorialScene.h"

using namespace Platform;
using namespace Ketch::UI;

namespace {

// Gives where the finger should stand for a world point: the main camera's viewport position, 0 to
// 1 across the view on each axis, times the size of the finger panel's rect. The middle of a 540
// by 960 rect gives (270, 480). The size is read on each call, so the UI has to be laid out first.
Vec2 Expected(UITest::TutorialScene& s, const Vec3& world) {
    auto* cameras = Loomwork::Core::ManagersCore::Managers::Resolve<Ketch::AppManagers::MCamera>();
    const Vec3 v = cameras->MainCamera()->WorldToViewportPoint(world);
    const Vec2 size = s.Finger().GetComponent<Platform::UI::RectTransform>()->LocalRect().Size();
    return {v.x * size.x, v.y * size.y};
}

void ExpectNear(Vec2 a, Vec2 b, float tolerance = 0.5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(UIPTutorFingerTest, MovesFadesAndPressesOnRealTimeWhileTimeStandsStill) {
    UITest::TutorialScene s;
    UIPTutorFinger& finger = s.Finger();
    Tasks::RunParallel(finger.Show(false));
    s.rt.Step();
    s.ui.Layout();
    s.rt.SetTimeScale(0.0f);
    // Here rt is the finger's own rect transform, while s.rt is the runtime.
    auto* rt = finger.FingerRT();

    // A world point: placed at once, no frame passing.
    const Vec3 point = s.Enemy(2)->GetTransform().Position();
    Tasks::StartRoutine(finger, finger.MoveToWorldPos(point, 0.0f));
    ExpectNear(rt->AnchoredPosition, Expected(s, point));
    EXPECT_GT(rt->AnchoredPosition.y, 0.0f);

    // The default fade is half a second; a press scales about the fingertip and ends exactly.
    Tasks::StartRoutine(finger, finger.Fade(1.0f, -1.0f));
    Tasks::StartRoutine(finger, finger.Scale(0.7f, 0.2f));
    // After 0.25 s the half-second fade is about halfway and the 0.2 s press is already done. The
    // further 0.3 s makes 0.55 s, past the end of the fade.
    s.rt.StepSeconds(0.25);
    EXPECT_GT(finger.Alpha(), 0.2f);
    EXPECT_LT(finger.Alpha(), 0.8f);
    EXPECT_FLOAT_EQ(rt->GetTransform().LocalScale().x, 0.7f);
    s.rt.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(finger.Alpha(), 1.0f);

    // Following a moving object ends where the object is at the end.
    SceneObject& walker = s.rt.Create("Walker");
    walker.GetTransform().SetPosition({-3, 0, 10});
    Tasks::StartRoutine(finger, finger.Move(walker.GetTransform(), 0.5f, true));
    s.rt.Step(10);
    // The walker jumps away in the middle of the move, so a finger that had fixed its goal at the
    // start would end where x was -3.
    walker.GetTransform().SetPosition({3, 0, 12});
    s.rt.StepSeconds(0.6);
    ExpectNear(rt->AnchoredPosition, Expected(s, {3, 0, 12}));

    // Attached, it keeps to the object until the finger is hidden.
    finger.AttachTo(walker.GetTransform());
    walker.GetTransform().SetPosition({0, 0, 9});
    s.rt.Step();
    ExpectNear(rt->AnchoredPosition, Expected(s, {0, 0, 9}));
    finger.HideFinger();
    EXPECT_EQ(finger.Alpha(), 0.0f);
    // The walker moves on after the hide; the finger keeping its old place shows that hiding also
    // detached it.
    walker.GetTransform().SetPosition({2, 0, 9});
    s.rt.Step();
    ExpectNear(rt->AnchoredPosition, Expected(s, {0, 0, 9}));
}

TEST(UIPTutorialTest, TheFingerTapsTheCapturedEnemiesInTurnUntilThePanelHides) {
    UITest::TutorialScene s;
    auto player = s.MakeCharacter();
    s.SeeAllEnemies(player);
    s.rt.SetTimeScale(0.0f);
    s.Panel().ShowTapVariant();
    s.rt.StepSeconds(0.5);
    s.ui.Layout();
    std::vector<Vec2> expected;
    // The goals lie 1 unit above each enemy and are worked out before enemy 2 is destroyed, while
    // its position can still be asked for.
    for (int i : {1, 2, 3})
        expected.push_back(Expected(s, s.Enemy(i)->GetTransform().Position() + Vec3(0, 1, 0)));
    // A target that dies keeps its place in the cycle.
    s.rt.GetEngine().Destroy(s.Enemy(2)->Object());

    std::vector<Vec2> visited;
    auto* rt = s.Finger().FingerRT();
    for (int frame = 0; frame < 60 * 8; ++frame) {
        // A stop is noted only when the finger is over 1 unit from the last one, so standing still
        // adds nothing. Positions passed on the way would be noted too, so the check below also
        // demands that the finger jumps from target to target. The first five stops must be
        // enemies 1, 2, 3, 1, 2, which visits the destroyed one twice.
        if (visited.empty() || glm::distance(visited.back(), rt->AnchoredPosition) > 1.0f)
            visited.push_back(rt->AnchoredPosition);
        s.rt.Step();
    }
    ASSERT_GE(visited.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        ExpectNear(visited[i], expected[i % 3], 1.0f);

    // Hidden, the loop stops where it is.
    Tasks::RunParallel(s.Panel().Hide(false));
    s.rt.Step();
    const Vec2 at = rt->AnchoredPosition;
    s.rt.StepSeconds(3.0);
    ExpectNear(rt->AnchoredPosition, at, 0.01f);
    EXPECT_FALSE(s.Finger().IsVisible());
}

/// The hint widgets of the fixture: one is switched on at a time.
struct HintsScene {
    Testing::TestRuntime rt;
    Assets::ContentLibrary library{std::filesystem::path(KETCH_SOURCE_DIR) /
                                       "tests/game/ui/fixtures/tutorial",
                                   Ketch::Testing::GameContent::Types()};
    SceneObject* root = nullptr;
    HintsScene() {
        auto t = library.LoadTemplate("Hints.json");
        EXPECT_TRUE(t) << rt.LogText();
        root = &t->Instantiate(rt.GetEngine(), Vec3(0.0f), Quat(1, 0, 0, 0));
        rt.Step();
    }
    SceneObject& Hint(const std::string& name) { return root->GetTransform().Find(name)->Object(); }
    Platform::UI::RectTransform& RT(const std::string& name) {
        return *Hint(name).GetComponent<Platform::UI::RectTransform>();
    }
    float Scale(const std::string& name) { return Hint(name).GetTransform().LocalScale().x; }
};

TEST(UIElementTutorHintsTest, SwipeAndHoldRunOnRealTimeDragAndEightOnGameTime) {
    struct Case {
        const char* name;
        bool realTime;
    };
    for (Case c :
         {Case{"SwipeTo", true}, Case{"HoldTo", true}, Case{"DragTo", false}, Case{"Tutor8", false}}) {
        SCOPED_TRACE(c.name);
        HintsScene s;
        s.rt.SetTimeScale(0.0f);
        s.Hint(c.name).SetActive(true);
        auto& rt = s.RT(c.name);
        const Vec2 start = rt.AnchoredPosition;
        const float scale = s.Scale(c.name);
        // Movement or scaling counts as a change: the position needs more than 1 unit, the scale
        // any difference at all.
        auto changed = [&] {
            return glm::distance(rt.AnchoredPosition, start) > 1.0f || s.Scale(c.name) != scale;
        };
        // The real-time hints are looked at 0.9 s and 1.3 s after they are switched on, the others
        // after 0.4 s of game time. A repeating hint must be away from its start at those moments,
        // so new timings in the fixture can fail this test.
        s.rt.StepSeconds(0.9);
        EXPECT_EQ(changed(), c.realTime) << "at time scale 0";
        s.rt.SetTimeScale(1.0f);
        s.rt.StepSeconds(0.4);
        EXPECT_TRUE(changed());

        // Switched off, it stands where it is.
        s.Hint(c.name).SetActive(false);
        const Vec2 at = rt.AnchoredPosition;
        const float now = s.Scale(c.name);
        s.rt.StepSeconds(1.0);
        EXPECT_EQ(rt.AnchoredPosition, at);
        EXPECT_EQ(s.Scale(c.name), now);
    }
}

TEST(UIElementTutorHintsTest, TheSwipeTakesItsDirectionsInTurnAtItsOwnLength) {
    HintsScene s;
    s.Hint("SwipeTo").SetActive(true);
    auto& rt = s.RT("SwipeTo");
    // Each pass goes back to the start: the position just before that is where the swipe ended.
    std::vector<Vec2> ends;
    Vec2 last = rt.AnchoredPosition;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        s.rt.Step();
        const Vec2 now = rt.AnchoredPosition;
        // (100, 50) is the start. The comparison with last leaves out frames in which the hint
        // rests there; otherwise the start itself would be recorded as an end.
        if (now == Vec2(100, 50) && last != now) ends.push_back(last);
        last = now;
    }
    ASSERT_GE(ends.size(), 2u);
    // Both ends lie 300 units from the start: first along x, to 100 + 300, then along y, to 50 -
    // 300.
    ExpectNear(ends[0], {400, 50});
    ExpectNear(ends[1], {100, -250});
}

TEST(UIElementTutorHintsTest, TheEightStaysWithinItsLoopsAndTheDragWithinItsTrack) {
    HintsScene s;
    auto* eight = s.Hint("Tutor8").GetComponent<UIElementTutor8>();
    // The parameter runs like an angle: 0 and pi give the two tips, pi/2 the crossing at the
    // centre. 141.42 is 100 times the square root of two.
    ExpectNear(eight->PointAt(0.0f), {141.42f, 0.0f}, 0.01f);
    ExpectNear(eight->PointAt(3.14159265f), {-141.42f, 0.0f}, 0.01f);
    ExpectNear(eight->PointAt(1.5707963f), {0.0f, 0.0f}, 0.01f);
    s.Hint("DragTo").SetActive(true);
    auto& rt = s.RT("DragTo");
    // Both begin outside the track so that the first frame replaces them. The 120 frames have to
    // be enough for the drag to reach both ends, 0 and 1000.
    float lo = 1e9f, hi = -1e9f;
    for (int frame = 0; frame < 120; ++frame) {
        s.rt.Step();
        lo = std::min(lo, rt.AnchoredPosition.x);
        hi = std::max(hi, rt.AnchoredPosition.x);
        EXPECT_EQ(rt.AnchoredPosition.y, 20.0f);
    }
    EXPECT_NEAR(lo, 0.0f, 0.5f);
    EXPECT_NEAR(hi, 1000.0f, 0.5f);
}

} // namespace
