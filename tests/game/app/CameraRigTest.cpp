/*
 * Checks which virtual camera is in charge, where the view stands and how the character's focus
 * point turns. Most tests load the Rig scene, add a character made in code, fire the same subjects
 * or manager calls the game uses, step frames and read priorities and headings. Priority carries
 * the choice of view: 5 is idle, 20 is the chosen view and 25 lies above it for the jump. Many
 * time checks come in pairs, one just before and one just after a delay, so changing a delay in
 * the scene or the code can break them.
 */
#include "framework/core/operations/Operations.h"
#include "game/app/ConstantLookAtCamera.h"
#include "game/app/ESPlayerCamHelper.h"
#include "game/app/Events.h"
#include "game/app/MCamera.h"
#include "game/app/MData.h"
#include "game/app/MWorld.h"
#include "platform/camera/CameraShake.h"
#include "platform/render/Camera.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "tests/game/app/CameraRigScene.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Ketch::AppManagers;
using Camera::VirtualCamera;
using Ketch::Systems::ESPlayerCamHelper;
using Ketch::Testing::CameraRigScene;
using Ketch::Testing::HeadingOf;
using Ketch::Testing::RigCharacter;
using Loomwork::Core::ManagersCore::Managers;

namespace {

// Replaces the whole rotation with a turn about world up, using HeadingOf's convention: 0 faces +Z
// and 90 faces +X.
void Turn(SceneObject& o, float headingDegrees) {
    o.GetTransform().SetRotation(glm::angleAxis(glm::radians(headingDegrees), kUp));
}

float FocusHeading(const RigCharacter& c) {
    return HeadingOf(c.Helper->CamFocusT->GetTransform().Forward());
}

// Dereferences both lookups unchecked, so the loaded scene must contain this object with its
// system.
ESPlayerCamHelper& CamHelperSystem(CameraRigScene& s) {
    return *s.rt.GetEngine().FindObject("ESPlayerCamHelper")->GetComponent<ESPlayerCamHelper>();
}

TEST(CameraRigTest, WithoutAMainCameraTheManagerLogsAndNeverRegisters) {
    // A bare runtime without the Rig scene, so no main camera exists. Exactly one error after
    // three frames also shows that the failure is not logged again each frame.
    Testing::TestRuntime rt;
    rt.Create("MCamera").AddComponent<MCamera>();
    rt.Step(3);
    EXPECT_EQ(rt.Errors("[CameraManager]: Main camera is not stated"), 1u) << rt.LogText();
    EXPECT_EQ(Managers::Resolve<MCamera>(), nullptr);
}

TEST(CameraRigTest, FollowThenFinishByPriorityWithTheFinishLensOnTheRenderCamera) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr) << s.rt.LogText();
    ASSERT_NE(s.brain, nullptr);
    // The brain must sit on the render camera's own object, or the positions read through CamT()
    // would not be the ones it drives.
    ASSERT_EQ(&s.brain->Object(), &s.camera->MainCamera()->Object());
    RigCharacter c = s.MakeCharacter({3, 0, 2});
    s.camera->StartFollow(*c.GetEntity());
    s.rt.Step();

    VirtualCamera& follow = s.Cam("FollowCam");
    EXPECT_EQ(follow.Follow.Get(), c.Helper->CamFocusT.Get());
    EXPECT_EQ(follow.LookAt.Get(), c.Object);
    EXPECT_EQ(s.Cam("FinishCam").Follow.Get(), c.Helper->FinishCamFocusT.Get());
    EXPECT_EQ(follow.Priority, 20);
    for (const char* other : {"AimCam", "ShotJumpCam", "DeathCam", "FinishCam"})
        EXPECT_EQ(s.Cam(other).Priority, 5) << other;
    EXPECT_EQ(s.brain->ActiveCamera(), &follow);
    // Behind and above the character, which faces +Z.
    const Vec3 camPos = s.camera->CamT()->Position();
    EXPECT_NEAR(camPos.y, 7.0f, 0.01f);
    // The character stands at z = 2 and the follow view 6.5 behind it, so the camera is expected
    // at z = -4.5.
    EXPECT_NEAR(camPos.z, 2.0f - 6.5f, 0.01f);
    EXPECT_FLOAT_EQ(s.camera->MainCamera()->FieldOfView, 40.0f);

    // Raised through the character's helper, not the manager, so this also covers the binding that
    // StartFollow made.
    c.Helper->ActivateFinishCam.OnNext();
    EXPECT_EQ(s.Cam("FinishCam").Priority, 20);
    for (const char* other : {"FollowCam", "AimCam", "ShotJumpCam", "DeathCam"})
        EXPECT_EQ(s.Cam(other).Priority, 5) << other;
    s.rt.Step();
    EXPECT_EQ(s.brain->ActiveCamera(), &s.Cam("FinishCam"));
    // The finish camera stands in front of the character and looks back at it.
    EXPECT_GT(s.camera->CamT()->Position().z, 2.0f + 3.0f);
    EXPECT_LT(s.camera->CamT()->Forward().z, 0.0f);
    EXPECT_FLOAT_EQ(s.camera->MainCamera()->FieldOfView, 35.0f);

    // A new level's follow resets every priority back to following.
    s.camera->StartFollow(*c.GetEntity());
    s.rt.Step();
    EXPECT_EQ(s.brain->ActiveCamera(), &follow);
    EXPECT_EQ(s.Cam("FinishCam").Priority, 5);

    // The character going with its level leaves the rig with nothing to follow, and no dangling binding.
    s.rt.GetEngine().Destroy(*c.Object);
    s.rt.Step(3);
    EXPECT_EQ(follow.Follow.Get(), nullptr);
    // Called while there is no character at all: it must cope with empty targets, and the next
    // StartFollow must still win over the finish priority it leaves.
    s.camera->EnableFinishCam();
    s.camera->StartFollow(*s.MakeCharacter().GetEntity());
    s.rt.Step();
    EXPECT_EQ(s.brain->ActiveCamera(), &follow);
}

TEST(CameraRigTest, SceneryBetweenTheViewAndTheCharacterPullsTheViewInFront) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr) << s.rt.LogText();
    RigCharacter c = s.MakeCharacter({3, 0, 2});
    s.camera->StartFollow(*c.GetEntity());
    s.rt.Step();
    // Makes a wall 8 wide, 8 high and 0.4 thick, so its faces lie 0.2 either side of the given z.
    auto wall = [&](const char* name, Vec3 at) {
        Engine::BuildScope scope(s.rt.GetEngine());
        SceneObject& w = s.rt.Create(name);
        w.GetTransform().SetPosition(at);
        w.GetTransform().SetLocalScale({8.0f, 8.0f, 0.4f});
        w.AddComponent<Physics::BoxCollider>();
    };
    auto head = [&] { return c.Object->GetTransform().Position() + Vec3(0.0f, 1.6f, 0.0f); };
    auto seesTheHead = [&] {
        // Linecast reports an obstacle, so a clear view is its negation. The line ends 1.6 above
        // the character's origin.
        return !Physics::PhysicsWorld::Of(s.rt.GetEngine()).Linecast(s.camera->CamT()->Position(), head());
    };
    // The follow view sits 6.5 m behind; a wall 2 m behind the character comes between.
    wall("Behind", {3, 0, 0});
    s.rt.Step(2);
    // Unobstructed, the camera would be at z = -4.5. The wall at z = 0 has its near face at 0.2,
    // so anything beyond that is on the character's side.
    EXPECT_GT(s.camera->CamT()->Position().z, 0.2f) << "in front of the wall";
    EXPECT_TRUE(seesTheHead());
    // The finish view stands 4 m in front; the round-end window shows after its blend.
    wall("Ahead", {3, 0, 4.5f});
    c.Helper->ActivateFinishCam.OnNext();
    s.rt.StepSeconds(2.0);
    ASSERT_EQ(s.brain->ActiveCamera(), &s.Cam("FinishCam"));
    // 4 in front of the character is z = 6, behind this second wall. Its near face is at 4.5 - 0.2
    // = 4.3, so the view has to come closer than that.
    EXPECT_LT(s.camera->CamT()->Position().z, 4.3f);
    EXPECT_TRUE(seesTheHead());
}

// Needs no character: the calls go straight to the manager. The jump view leaves the aim camera at
// 20 beneath it, so lowering it returns to aim without another call, whereas the death view puts
// aim back to 5.
TEST(CameraRigTest, JumpCamSitsAboveFollowOrAimAndDeathResetsTheRest) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    s.camera->EnableAimCam();
    s.camera->EnableJumpCam();
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 25);
    EXPECT_EQ(s.Cam("AimCam").Priority, 20);
    s.camera->DisableJumpCam();
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 5);
    s.camera->EnableDeathCam();
    EXPECT_EQ(s.Cam("DeathCam").Priority, 20);
    EXPECT_EQ(s.Cam("AimCam").Priority, 5);
}

TEST(CameraRigTest, TheDeathCameraFacesTheKillingShotOneTickAfterTheDeath) {
    CameraRigScene s;
    RigCharacter c = s.MakeCharacter(Vec3(0.0f), false, true);
    SceneObject* focus = c.Helper->DeathCamFocusT.Get();
    ASSERT_NE(focus, nullptr);
    const float before = HeadingOf(focus->GetTransform().Forward());
    // The order is the point of the test: the death is raised while the hit direction is still
    // unset. A turn made inside this call would use the wrong direction, which the unchanged
    // heading below rules out.
    c.Object->GetComponent<Ketch::Components::CHealth>()->Died.OnNext();
    // The bullet's way is written just after the death; the turn reads it in the next tick.
    c.Object->GetComponent<Ketch::Components::CBulletHitTarget>()->LastHitDirection = {30, 0, 0};
    EXPECT_FLOAT_EQ(HeadingOf(focus->GetTransform().Forward()), before);
    s.rt.Step();
    EXPECT_EQ(s.Cam("DeathCam").Priority, 20);
    // The shot travels along +X, which is heading 90.
    EXPECT_NEAR(HeadingOf(focus->GetTransform().Forward()), 90.0f, 0.5f);
    // Once only: a later hit does not turn it again.
    c.Object->GetComponent<Ketch::Components::CBulletHitTarget>()->LastHitDirection = {0, 0, -30};
    // The new direction would be heading 180, so staying at 90 shows the turn is not repeated.
    s.rt.Step(3);
    EXPECT_NEAR(HeadingOf(focus->GetTransform().Forward()), 90.0f, 0.5f);
}

// The jump raises its camera only for a slow motion with enemies in sight, facing their middle, and
// drops it a while after the stage.
TEST(CameraRigTest, JumpCameraNeedsVisibleTargetsAndFacesThem) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    RigCharacter c = s.MakeCharacter({0, 0, 0}, /*withJump=*/true);
    auto* jump = c.Object->GetComponent<Ketch::Components::CPlayerShotJump>();
    auto* targeting = c.Object->GetComponent<Ketch::Components::CTargeting>();
    s.camera->StartFollow(*c.GetEntity());
    // A and B lie at z = 4 and z = -4 with the same x, so their middle is (8, 0, 0), due +X of the
    // character: heading 90. Facing either one alone would miss that by about 27 degrees.
    SceneObject& a = s.rt.Create("A");
    a.GetTransform().SetPosition({8, 0, 4});
    SceneObject& b = s.rt.Create("B");
    b.GetTransform().SetPosition({8, 0, -4});
    auto& ta = a.AddComponent<Ketch::Components::CTarget>();
    auto& tb = b.AddComponent<Ketch::Components::CTarget>();

    jump->InJump.SetValue(true);
    jump->ActivateShotJumpCam.OnNext(); // nothing in sight
    s.rt.Step();
    // The request without targets is dropped, not kept for later: the camera rises only after the
    // second one below.
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 5);
    targeting->VisibleTargets = {&ta, &tb};
    jump->ActivateShotJumpCam.OnNext(); // a later one in the same jump, with targets
    s.rt.Step();
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 25);
    EXPECT_NEAR(HeadingOf(c.Helper->ShotJumpCamFocusT->GetTransform().Forward()), 90.0f, 1.0f);

    jump->DeactivateShotJumpCam.OnNext();
    // 0.9 s is just short of the delay and 1.1 s just past it, which places it at about one
    // second.
    s.rt.StepSeconds(0.9);
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 25) << "it lingers AfterShotJumpCamDisableDelay";
    s.rt.StepSeconds(0.2);
    EXPECT_EQ(s.Cam("ShotJumpCam").Priority, 5);
}

TEST(CameraRigTest, YawDampingEasesToTheStandingValueThenFollowsTheSteeringAngle) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    RigCharacter c = s.MakeCharacter();
    s.camera->StartFollow(*c.GetEntity());
    s.rt.StepSeconds(2.0);
    // Two seconds are enough for the damping to ease onto its standing value before the stick
    // moves.
    EXPECT_NEAR(s.Cam("FollowCam").YawDamping, 1.5f, 0.02f); // NotMovingDamping
    s.Stick({1.0f, 0.0f}); // 90 degrees of 130: lerp(0.5, 3, 0.692) on the linear curve
    s.rt.StepSeconds(2.0);
    EXPECT_TRUE(c.Movement->IsMoving.Value());
    // 90 / 130 is 0.692, so the expected value is 0.5 + 2.5 x 0.692, about 2.23.
    EXPECT_NEAR(s.Cam("FollowCam").YawDamping, 0.5f + 2.5f * 90.0f / 130.0f, 0.02f);
}

TEST(CameraRigTest, RegistrationStartsWithoutATargetAndTheFocusEasesOntoTheHeading) {
    // The return from aim uses 1 s for the first second after registration, 0.3 s after it.
    struct Case {
        double waitBeforeTurn;
        float minHeading, maxHeading; // 0.3 s after the character turns to 90
    };
    // Both cases measure the heading 0.3 s after the turn. Turning at once falls in the slow first
    // second and gets 2 to 25 degrees; after a 1.5 s wait the quick smoothing gets 40 to 75. The
    // ranges do not overlap, so one smoothing time for both would fail.
    for (Case k : {Case{0.0, 2.0f, 25.0f}, Case{1.5, 40.0f, 75.0f}}) {
        CameraRigScene s;
        ASSERT_NE(s.camera, nullptr);
        RigCharacter c = s.MakeCharacter({1, 0, 1});
        SceneObject* focus = c.Helper->CamFocusT.Get();
        EXPECT_EQ(focus->GetTransform().Parent(), nullptr); // detached into world space
        EXPECT_EQ(s.Cam("FollowCam").Priority, 20);
        s.rt.StepSeconds(k.waitBeforeTurn);
        Turn(*c.Object, 90.0f);
        c.Object->GetTransform().SetPosition({4, 0, 1});
        s.rt.StepSeconds(0.3);
        // Position and heading behave differently: the focus is already at the character's new
        // place while its heading is still on the way.
        EXPECT_NEAR(glm::distance(focus->GetTransform().Position(), Vec3(4, 0, 1)), 0.0f, 1e-3f);
        EXPECT_GT(FocusHeading(c), k.minHeading) << k.waitBeforeTurn;
        EXPECT_LT(FocusHeading(c), k.maxHeading) << k.waitBeforeTurn;
        s.rt.StepSeconds(3.0);
        EXPECT_NEAR(FocusHeading(c), 90.0f, 0.5f);

        // The focus goes with the registration, though it left the character's hierarchy.
        Ref<SceneObject> focusRef(focus);
        s.rt.GetEngine().Destroy(*c.Object);
        s.rt.Step(2);
        EXPECT_FALSE(focusRef);
    }
}

TEST(CameraRigTest, SteeringStraightBackHoldsTheHeadingBeforeTheViewSwingsRound) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    RigCharacter c = s.MakeCharacter();
    s.camera->StartFollow(*c.GetEntity());
    s.rt.StepSeconds(1.5); // past the return-from-aim smoothing
    // The stick points straight down the screen, the opposite of where the character and the view
    // face.
    s.Stick({0.0f, -1.0f});
    s.rt.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(c.Movement->InputAngle.Value(), 1.0f);
    EXPECT_NEAR(std::abs(HeadingOf(c.Object->GetTransform().Forward())), 180.0f, 1.0f); // runs at the camera
    s.rt.StepSeconds(0.7);
    // 0.9 s after the stick moved the character has long turned, but the focus still points the
    // old way. By 1.9 s it must have begun to swing.
    EXPECT_NEAR(FocusHeading(c), 0.0f, 0.5f);
    s.rt.StepSeconds(1.0);
    // The absolute value accepts a swing to either side, as both are equally short from 180
    // degrees.
    EXPECT_GT(std::abs(FocusHeading(c)), 5.0f);
}

// Runs one loss three ways: the target stays in the scene, is switched off or is destroyed. Only
// the first keeps the aim view for a while; the others go back to following as soon as the system
// is told.
TEST(CameraRigTest, TargetsSwitchToAimAndLosingOneWaitsOnlyWhileItIsStillThere) {
    enum class Loss { StillThere, Disabled, Destroyed };
    for (Loss loss : {Loss::StillThere, Loss::Disabled, Loss::Destroyed}) {
        CameraRigScene s;
        ASSERT_NE(s.camera, nullptr);
        RigCharacter c = s.MakeCharacter();
        s.camera->StartFollow(*c.GetEntity());
        SceneObject& target = s.rt.Create("Target");
        target.GetTransform().SetPosition({10, 0, 0});
        ESPlayerCamHelper& system = CamHelperSystem(s);
        // Called directly, so no targeting component or line of sight has to be set up.
        system.TargetChanged(*c.GetEntity(), &target);
        EXPECT_EQ(s.Cam("AimCam").Priority, 20);
        EXPECT_EQ(s.Cam("FollowCam").Priority, 5);
        auto* group = s.rt.GetEngine()
                          .FindObject("Rig")
                          ->GetTransform()
                          .Find("AimGroup")
                          ->Object()
                          .GetComponent<Camera::CameraTargetGroup>();
        // The aim view frames a group of two, the character first and then its target.
        ASSERT_EQ(group->Targets.size(), 2u);
        EXPECT_EQ(group->Targets[0].Object.Get(), c.Object);
        EXPECT_EQ(group->Targets[1].Object.Get(), &target);
        s.rt.StepSeconds(2.0);
        EXPECT_NEAR(FocusHeading(c), 90.0f, 1.0f); // turned towards the target

        if (loss == Loss::Disabled) target.SetActive(false);
        if (loss == Loss::Destroyed) s.rt.GetEngine().Destroy(target);
        // One frame passes with the target gone before the system is told, so it must cope with a
        // current target that is inactive or destroyed.
        s.rt.Step();
        system.TargetChanged(*c.GetEntity(), nullptr);
        if (loss == Loss::StillThere) {
            // The aim view holds at 1.9 s and is gone by 2.1 s. The other cases take no step here,
            // so their switch has to be immediate.
            s.rt.StepSeconds(1.9);
            EXPECT_EQ(s.Cam("AimCam").Priority, 20);
            s.rt.StepSeconds(0.2);
        }
        EXPECT_EQ(s.Cam("FollowCam").Priority, 20) << int(loss);
        EXPECT_EQ(s.Cam("AimCam").Priority, 5) << int(loss);
    }
}

TEST(CameraRigTest, WhileALostTargetLingersTheAimKeepsTurningTowardsIt) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    RigCharacter c = s.MakeCharacter();
    s.camera->StartFollow(*c.GetEntity());
    SceneObject& target = s.rt.Create("Target");
    target.GetTransform().SetPosition({10, 0, 0});
    ESPlayerCamHelper& system = CamHelperSystem(s);
    system.TargetChanged(*c.GetEntity(), &target);
    s.rt.StepSeconds(1.5);
    ASSERT_NEAR(FocusHeading(c), 90.0f, 1.0f);
    // Lost but still there, it walks round to the other side: the view follows it, not frozen.
    system.TargetChanged(*c.GetEntity(), nullptr);
    // From +X to +Z: the wanted heading goes from 90 back to 0.
    target.GetTransform().SetPosition({0, 0, 10});
    // 1.5 s stays within the roughly 2 s for which a lost target keeps the aim view, so the aim is
    // still active when the heading is read.
    s.rt.StepSeconds(1.5);
    EXPECT_EQ(s.Cam("AimCam").Priority, 20);
    EXPECT_NEAR(FocusHeading(c), 0.0f, 2.0f);
}

TEST(CameraRigTest, TheShakeSourceSwitchesOnAtTheFirstRoundAfterRegistration) {
    CameraRigScene s;
    RigCharacter c = s.MakeCharacter();
    auto& shake = s.rt.Create("Shake").AddComponent<Camera::CameraImpulseSource>();
    shake.SetEnabled(false);
    // Attached after the character has registered, so a source looked up only at registration
    // would be missed.
    c.Helper->OnDamageShakeSource = Ref<Camera::CameraImpulseSource>(shake);
    s.rt.Step();
    EXPECT_FALSE(shake.Enabled());
    // The switch happens inside the event call: no frame is stepped before the next check.
    Events::RoundStarted().OnNext();
    EXPECT_TRUE(shake.Enabled());
}

TEST(CameraRigTest, ConstantLookAtCameraTurnsItsObjectTheWayTheCameraLooks) {
    CameraRigScene s;
    ASSERT_NE(s.camera, nullptr);
    RigCharacter c = s.MakeCharacter();
    s.camera->StartFollow(*c.GetEntity());
    auto& label = s.rt.Create("Label");
    label.AddComponent<ConstantLookAtCamera>();
    s.rt.Step(3);
    const Vec3 want = s.camera->CamT()->Forward();
    // The directions are compared, not positions: the label ends up parallel to the view and does
    // not point at the camera.
    EXPECT_NEAR(glm::distance(label.GetTransform().Forward(), want), 0.0f, 1e-3f);
}

TEST(CameraRigTest, TwoFramesAfterALevelLoadTheRigFollowsTheWorldsPlayer) {
    for (bool withPlayer : {true, false}) {
        // Declared before the scene so that it is destroyed after it: the engine keeps a plain
        // pointer to this store as a service.
        Storage::PrefsStore prefs{std::make_unique<Storage::MemoryPrefsBackend>()};
        CameraRigScene s;
        ASSERT_NE(s.camera, nullptr);
        // Set before MData is created, so the store is in place when that manager starts.
        s.rt.GetEngine().SetService(&prefs);
        {
            Engine::BuildScope scope(s.rt.GetEngine());
            s.rt.Create("MData").AddComponent<MData>();
            s.rt.Create("MWorld").AddComponent<MWorld>();
            auto& ops = s.rt.Create("Operations");
            ops.AddComponent<OnLevelLoadedOperation>();
            ops.AddComponent<Loomwork::Core::OperationsCore::Operations>();
        }
        RigCharacter c = s.MakeCharacter();
        auto& player = c.Object->AddComponent<Ketch::Components::CPlayer>();
        s.rt.Step(2);
        auto* world = Managers::Resolve<MWorld>();
        ASSERT_NE(world, nullptr) << s.rt.LogText();
        if (withPlayer) world->Player.SetValue(&player);
        // Setup messages are dropped here so that the final error count covers the operation
        // alone.
        s.rt.ClearLog();
        auto run = Loomwork::Core::OperationsCore::Operations::Run<OnLevelLoadedOperation>();
        s.rt.Step();
        // One frame is too early: the rig must still be without a target, and the next two frames
        // complete the run.
        EXPECT_EQ(s.Cam("FollowCam").Follow.Get(), nullptr);
        s.rt.Step(2);
        EXPECT_TRUE(run.IsCompleted());
        EXPECT_FALSE(run.IsFaulted());
        // Without a player the operation still completes, with no fault and no logged error, and
        // leaves the camera with nothing to follow.
        EXPECT_EQ(s.Cam("FollowCam").Follow.Get(), withPlayer ? c.Helper->CamFocusT.Get() : nullptr);
        EXPECT_EQ(s.rt.Errors(), 0u) << s.rt.LogText();
    }
}

} // namespace
