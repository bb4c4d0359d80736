#include "game/jump/ESPlayerShotJumpInput.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "game/app/Events.h"
#include "game/app/MCamera.h"
#include "game/app/MConfig.h"
#include "game/player/ESPlayerMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/MathFunctions.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayerShotJump;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;

void ESPlayerShotJumpInput::Describe(Assets::Fields<ESPlayerShotJumpInput>& f) {
    f.Field("_swipeAvailableTimeInterval", &ESPlayerShotJumpInput::_swipeAvailableTimeInterval)
        .Field("_onRoundStartUnavailableTime", &ESPlayerShotJumpInput::_onRoundStartUnavailableTime);
}

Vec3 ESPlayerShotJumpInput::JumpDirectionFor(Vec2 swipe, Vec3 cameraForward) {
    // The run joystick's mapping: the angle from screen up turns the camera's flattened forward.
    cameraForward.y = 0.0f;
    if (glm::length(cameraForward) <= Math::kEpsilon) cameraForward = kForward;
    const float angle = ESPlayerMovement::StickAngle(swipe);
    return glm::normalize(glm::angleAxis(angle * Math::kDegToRad, kUp) * cameraForward);
}

Tasks::Task<> ESPlayerShotJumpInput::OnSystemEnable() {
    auto* config = co_await Managers::ResolveAsync<AppManagers::MConfig>();
    _config = config ? config->Core() : nullptr;
    _camera = co_await Managers::ResolveAsync<AppManagers::MCamera>();
    auto* input = co_await Managers::ResolveAsync<Loomwork::Modules::Input::MInput>();
    _inputBindings.Clear();
    _roundStartTime = 0.0;
    AppManagers::Events::RoundStarted()
        .Subscribe([this] { _roundStartTime = GameTime().UnscaledTotalTime(); })
        .AddTo(_inputBindings);
    if (!input) co_return;
    // One touch yields at most one swipe, and only inside its window.
    input->OnPointerDown
        .Subscribe([this](Vec2) {
            _swipeWindowOpen = true;
            _touchDownAt = GameTime().TotalTime();
        })
        .AddTo(_inputBindings);
    input->OnSwipe
        .Subscribe([this](Vec2 direction) {
            if (!_swipeWindowOpen) return;
            _swipeWindowOpen = false;
            if (GameTime().TotalTime() - _touchDownAt > double(_swipeAvailableTimeInterval)) return;
            _activateJump.OnNext(direction);
        })
        .AddTo(_inputBindings);
}

void ESPlayerShotJumpInput::OnEntityRegistered(Entity& entity) {
    auto* jump = entity.EComponent<CPlayerShotJump>();
    if (!jump) return;
    Ref<CPlayerShotJump> ref(jump);
    AddToEntityDisposable(entity, _activateJump.Subscribe([this, ref](Vec2 swipe) {
        if (CPlayerShotJump* j = ref.Get()) OnActivateJump(*j, swipe);
    }));
}

void ESPlayerShotJumpInput::OnActivateJump(CPlayerShotJump& jump, Vec2 swipe) {
    if (!jump.CanJump) return;
    if (GameTime().UnscaledTotalTime() - _roundStartTime < double(_onRoundStartUnavailableTime)) return;
    if (jump.InJump.Value()) {
        jump.StopShootingStage.OnNext(); // a swipe in the air ends the stage early
        return;
    }
    if (_config && !_config->ManualJump) return; // zones start the jumps
    Transform* cam = _camera ? _camera->CamT() : nullptr;
    jump.ActivateShotJump.OnNext(JumpDirectionFor(swipe, cam ? cam->Forward() : kForward));
}

} // namespace Ketch::Systems
