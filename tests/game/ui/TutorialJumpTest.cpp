// The tutorial on the real shot jump, by touch: no jump before the zone, time stopped under the
// swipe hint, the stage frozen until every enemy in sight is marked and a second swipe fires.

#include "game/ui/CJumpTutorialActivation.h"
#include "game/ui/STutorial.h"
#include "game/ui/UIPTutorial.h"
#include "tests/game/jump/JumpScene.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;

struct TutorialJump {
    Ketch::Testing::JumpScene s;
    std::vector<Ketch::Components::CEnemy*> enemies;
    int tutorialStops = 0;
    // Declared after the scene and the counter, so the subscription ends before either is
    // destroyed.
    Rx::DisposableBag bag;

    TutorialJump() {
        SceneObject& zone = s.rt.Create("TutorialZone");
        zone.SetLayer(s.Layer("Activation"));
        zone.GetTransform().SetPosition({0, 1, 4});
        zone.AddComponent<Physics::RigidBody>().SetKinematic(true);
        auto& box = zone.AddComponent<Physics::BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({6, 2, 1});
        zone.AddComponent<Ketch::Components::CJumpTutorialActivation>();
        // The offsets -2, 0 and 2 give z 15, 14 and 15, so enemies[1] stands in the middle and a
        // little nearer.
        for (float x : {-2.0f, 0.0f, 2.0f})
            enemies.push_back(&s.Enemy("Enemy", {x, 0, 14 + std::abs(x) * 0.5f}));
        s.rt.Create("STutorial").AddComponent<Ketch::Systems::STutorial>();
        // Zone, enemies and tutorial have had two steps before the player appears; the
        // subscription follows MakePlayer because it needs the player's jump.
        s.rt.Step(2);
        s.MakePlayer();
        s.jump->StopTutorialShootingStage.Subscribe([this] { ++tutorialStops; }).AddTo(bag);
        s.rt.StepSeconds(1.1); // past the round start's pause for swipes
    }
    // Spends one frame on each event: down at (270, 300), four moves of 80 up to y 620, then the
    // release there.
    void Swipe() {
        const Vec2 from{270, 300};
        s.rt.Pointer(PointerInput::Type::Down, from);
        s.rt.Step();
        for (int i = 1; i <= 4; ++i) {
            s.rt.Pointer(PointerInput::Type::Move, from + Vec2(0, 80.0f * float(i)));
            s.rt.Step();
        }
        s.rt.Pointer(PointerInput::Type::Up, from + Vec2(0, 320));
        s.rt.Step();
    }
    void TapEnemy(int i) {
        s.rt.Tap(s.ScreenOf(enemies[size_t(i)]->GetTransform().Position() + Vec3(0, 0.9f, 0)));
    }
    float TimeScale() { return s.rt.GetTime().TimeScale(); }
    Ketch::UI::UIPTutorial& Panel() { return s.Get<Ketch::UI::UIPTutorial>(); }
};

TEST(TutorialJumpTest, TheFirstJumpIsLedByTouchFromTheZoneToTheLanding) {
    TutorialJump t;
    auto& s = t.s;
    EXPECT_FALSE(s.jump->CanJump);
    t.Swipe();
    EXPECT_FALSE(s.jump->InJump.Value()) << "no jump before the zone";

    s.player->GetTransform().SetPosition({0, 0, 4});
    s.rt.Step(3);
    EXPECT_TRUE(s.jump->TutorialJump);
    s.rt.StepSeconds(1.0);
    EXPECT_EQ(t.TimeScale(), 0.0f);
    EXPECT_TRUE(t.Panel().ShowsSwipeHint());

    // The enemies come into sight on the way; the swipe leaps.
    s.Sees(&t.enemies[1]->Object());
    // All three entries are in place before the stage opens, because their number is what the
    // marks are counted against.
    for (auto* e : t.enemies)
        s.targeting->VisibleTargets.push_back(e->GetComponent<Ketch::Components::CTarget>());
    t.Swipe();
    EXPECT_TRUE(s.jump->InJump.Value());
    // The cap of 600 frames turns a stage that never opens into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 600 && !s.jump->InShootingMode.Value(); ++i)
        s.rt.Step();
    ASSERT_TRUE(s.jump->InShootingMode.Value());
    s.rt.StepSeconds(2.0);
    EXPECT_EQ(t.TimeScale(), 0.0f) << "the tutorial's stage waits, frozen";
    EXPECT_TRUE(s.jump->InShootingMode.Value());
    EXPECT_TRUE(t.Panel().ShowsTapHint());

    // Taps reach the frozen scene through the hint; the third enemy ends the aim.
    t.TapEnemy(0);
    t.TapEnemy(2);
    EXPECT_FALSE(s.jump->DontShoot);
    // Two marks of three left the aim open; the enemy in the middle is kept for last, so the order
    // of marking does not matter, only the count.
    t.TapEnemy(1);
    EXPECT_EQ(s.jump->EnemiesTargettedCount.Value(), 3);
    EXPECT_TRUE(s.jump->DontShoot);
    // The aim is already over, so this tap has nothing left to mark. The stage must still be open
    // 0.6 s later, because it takes a swipe to fire.
    t.TapEnemy(1);
    s.rt.StepSeconds(0.6);
    EXPECT_TRUE(t.Panel().ShowsSwipeHint());
    EXPECT_TRUE(s.jump->InShootingMode.Value()) << "a tap does not end the tutorial's stage";

    // The stop is counted and the stage closed by the time the swipe's last frame has run; the
    // time scale is checked only after the landing.
    t.Swipe();
    EXPECT_EQ(t.tutorialStops, 1);
    EXPECT_FALSE(s.jump->InShootingMode.Value());
    EXPECT_FALSE(s.jump->TutorialJump);
    s.StepToLanding();
    EXPECT_FALSE(s.jump->InJump.Value());
    EXPECT_EQ(t.TimeScale(), 1.0f);
    s.rt.StepSeconds(0.6);
    EXPECT_FALSE(t.Panel().IsVisible());
}

} // namespace
