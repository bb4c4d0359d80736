#include "game/player/ESPlayerMovement.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "game/configs/Curves.h"
#include "game/player/PlayerView.h"
#include "game/player/RunnerBody.h"
#include "platform/math/MathFunctions.h"
#include "platform/rx/FrameStreams.h"

#include <cmath>

namespace Ketch::Systems {

using namespace Platform;
using Components::CPlayerMovement;
using Loomwork::Core::ECS::Entity;
using Loomwork::Core::ManagersCore::Managers;
using Loomwork::Modules::Input::MInput;

void ESPlayerMovement::Describe(Assets::Fields<ESPlayerMovement>& f) {
    f.Field("_useStaticJoystick", &ESPlayerMovement::_useStaticJoystick)
        .Field("_maxAngle", &ESPlayerMovement::_maxAngle);
}

float ESPlayerMovement::StickAngle(Vec2 stick) {
    if (glm::dot(stick, stick) <= Math::kEpsilon * Math::kEpsilon) return 0.0f;
    const Vec2 up(0.0f, 1.0f);
    const float cross = stick.x * up.y - stick.y * up.x;
    return std::atan2(cross, glm::dot(stick, up)) * Math::kRadToDeg;
}

Tasks::Task<> ESPlayerMovement::OnSystemEnable() {
    _input = co_await Managers::ResolveAsync<MInput>();
    _view = &PlayerView::Of(Engine::Current());
    _speedCurve = Configs::Curves::FastIn();
    if (!_input) co_return;
    Rx::EveryTick()
        .Subscribe([this] {
            _currentInput = Vec2(0.0f);
            if (_useStaticJoystick && _input->StaticJoystickInputActive.Value())
                _currentInput = _input->CurrentStaticJoystickInput.Value();
            else if (_input->DynamicJoystickInputActive.Value())
                _currentInput = _input->CurrentDynamicJoystickInput.Value();
            _currentInputStrength.SetValue(Math::Clamp01(glm::length(_currentInput)));
        })
        .AddTo(LifetimeDisposables);
}

void ESPlayerMovement::OnEntityRegistered(Entity& entity) {
    auto* movement = entity.EComponent<CPlayerMovement>();
    if (!movement) return;
    Ref<CPlayerMovement> m(movement);
    AddToEntityDisposable(entity, Rx::EveryTick().Subscribe([this, m] {
        if (!m) return;
        const float angle = StickAngle(_currentInput);
        m->InputAngle.SetValue(Math::Clamp01(std::abs(angle / _maxAngle)));
        Vec3 forward = _view ? _view->Forward(kForward) : kForward;
        forward.y = 0.0f;
        m->VelocityVector = glm::angleAxis(angle * Math::kDegToRad, kUp) * forward;
    }));
    AddToEntityDisposable(entity, _currentInputStrength.Subscribe([m](float strength) {
        if (m) m->IsMoving.SetValue(strength > 0.0f);
    }));
    // Letting go stops the character at once and drops any upward speed.
    AddToEntityDisposable(entity, _currentInputStrength.AsObservable()
                                      .DistinctUntilChanged()
                                      .Skip(1)
                                      .Where([](float strength) { return strength == 0.0f; })
                                      .Subscribe([m] {
                                          if (m) RunnerBody::Stop(m->RB.Get());
                                      }));
}

void ESPlayerMovement::OnSystemFixedUpdate() {
    const float strength = _currentInputStrength.Value();
    for (Entity* entity : AffectedEntities()) {
        auto* m = entity->EComponent<CPlayerMovement>();
        Physics::RigidBody* body = m ? m->RB.Get() : nullptr;
        if (!body) continue;
        RunnerBody::PushDown(*body, m->ConstatntDownwardForce);
        if (m->InJump) continue;
        if (strength <= 0.0f) {
            RunnerBody::SetHorizontal(*body, Vec3(0.0f));
            continue;
        }
        const float response = _speedCurve ? _speedCurve->Evaluate(strength) : strength;
        const float speed =
            RunnerBody::Speed(response * m->BaseVelocity, m->VelocityMultipliers, m->MaxVelocity);
        Vec3 dir(m->VelocityVector.x, 0.0f, m->VelocityVector.z);
        const float length = glm::length(dir);
        if (length <= Math::kEpsilon) {
            RunnerBody::SetHorizontal(*body, Vec3(0.0f));
            continue;
        }
        const Vec3 v = dir / length * speed;
        const Quat facing = Math::LookRotation(v, kUp);
        m->GetTransform().SetRotation(facing);
        if (SceneObject* pointer = m->MovementDirPointerT.Get()) pointer->GetTransform().SetRotation(facing);
        RunnerBody::SetHorizontal(*body, v);
    }
}

void ESPlayerMovement::OnEntityUnregistered(Entity& entity) {
    if (auto* m = entity.EComponent<CPlayerMovement>(); m && m->RB)
        RunnerBody::SetHorizontal(*m->RB, Vec3(0.0f));
}

} // namespace Ketch::Systems
