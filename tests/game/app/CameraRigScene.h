#pragma once
// The camera rig fixture scene (managers, cameras, run and camera systems) and a character made
// in code: a capsule body with CPlayerMovement, CPlayerCamHelper and its four focus points.

#include "framework/core/ecs/Entity.h"
#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "game/app/MCamera.h"
#include "game/player/CBullet.h"
#include "game/player/CHealth.h"
#include "game/player/CPlayerCamHelper.h"
#include "game/player/CPlayerMovement.h"
#include "game/player/CPlayerShotJump.h"
#include "game/player/CTarget.h"
#include "platform/camera/CameraBrain.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Ketch::Testing {

// Holds plain pointers into the scene and owns nothing: once Object is destroyed, none of them may
// be used, and GetEntity may not be called.
struct RigCharacter {
    Platform::SceneObject* Object = nullptr;
    Components::CPlayerMovement* Movement = nullptr;
    Components::CPlayerCamHelper* Helper = nullptr;
    Platform::Physics::RigidBody* Body = nullptr;
    Loomwork::Core::ECS::Entity* GetEntity() const {
        return Object->GetComponent<Loomwork::Core::ECS::Entity>();
    }
};

struct CameraRigScene {
    // Declared first so that it is destroyed last: the content is built on this engine and has to
    // go before it.
    Platform::Testing::TestRuntime rt;
    std::unique_ptr<GameContent> content;
    // This pointer and the two below are looked up once, in the constructor. A manager that has
    // not registered by then stays null here, so tests assert on `camera` before using it.
    AppManagers::MCamera* camera = nullptr;
    Loomwork::Modules::Input::MInput* input = nullptr;
    Platform::Camera::CameraBrain* brain = nullptr;

    CameraRigScene() {
        content = std::make_unique<GameContent>(rt.GetEngine(), std::filesystem::path(KETCH_SOURCE_DIR) /
                                                                    "tests/game/app/fixtures/camera");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor. After a failed load the constructor carries on.
        EXPECT_TRUE(rt.GetEngine().LoadSceneNow("Rig")) << rt.LogText();
        rt.Step(3);
        using Loomwork::Core::ManagersCore::Managers;
        camera = Managers::Resolve<AppManagers::MCamera>();
        input = Managers::Resolve<Loomwork::Modules::Input::MInput>();
        brain = Platform::Camera::CameraBrain::Current();
    }

    Platform::Camera::VirtualCamera& Cam(const char* name) {
        // `name` has to be found under the Rig object and carry a VirtualCamera, since both
        // results are dereferenced directly.
        Platform::Transform* t = rt.GetEngine().FindObject("Rig")->GetTransform().Find(name);
        return *t->Object().GetComponent<Platform::Camera::VirtualCamera>();
    }

    /// A floating character (no gravity, no downward push) facing +Z, registered after a frame;
    /// with `withJump` it also carries a shot jump and targeting, with `withHealth` health and a hit target.
    RigCharacter MakeCharacter(const Platform::Vec3& position = Platform::Vec3(0.0f), bool withJump = false,
                               bool withHealth = false) {
        using namespace Platform;
        RigCharacter c;
        {
            Engine::BuildScope scope(rt.GetEngine());
            c.Object = &rt.Create("Character");
            c.Object->GetTransform().SetPosition(position);
            c.Object->AddComponent<Physics::CapsuleCollider>();
            c.Body = &c.Object->AddComponent<Physics::RigidBody>();
            c.Body->SetUseGravity(false);
            c.Movement = &c.Object->AddComponent<Components::CPlayerMovement>();
            c.Movement->ConstatntDownwardForce = 0.0f;
            c.Helper = &c.Object->AddComponent<Components::CPlayerCamHelper>();
            auto point = [&](const char* name) {
                return Ref<SceneObject>(rt.Create(name, &c.Object->GetTransform()));
            };
            c.Helper->CamFocusT = point("CamFocus");
            c.Helper->ShotJumpCamFocusT = point("ShotJumpFocus");
            c.Helper->DeathCamFocusT = point("DeathFocus");
            c.Helper->FinishCamFocusT = point("FinishFocus");
            if (withJump) {
                c.Object->AddComponent<Components::CPlayerShotJump>();
                c.Object->AddComponent<Components::CTargeting>();
            }
            if (withHealth) {
                c.Object->AddComponent<Components::CHealth>();
                c.Object->AddComponent<Components::CBulletHitTarget>();
            }
        }
        rt.Step();
        return c;
    }

    /// Holds the dynamic joystick at `stick` (screen direction scaled by deflection).
    void Stick(const Platform::Vec2& stick) {
        // A zero stick also switches the joystick off. Both values stay until the next call, and
        // the stick is passed on as given, without clamping its length.
        input->DynamicJoystickInputActive.SetValue(glm::length(stick) > 0.0f);
        input->CurrentDynamicJoystickInput.SetValue(stick);
    }
};

/// Heading about world up in degrees, 0 along +Z, 90 along +X.
inline float HeadingOf(const Platform::Vec3& forward) {
    // For example (1, 0, 0) gives atan2(1, 0), which is 90 degrees. Straight back can come out as
    // 180 or -180 depending on the sign of a tiny x, so compare that heading by its absolute
    // value.
    return std::atan2(forward.x, forward.z) * 57.29578f;
}

} // namespace Ketch::Testing
