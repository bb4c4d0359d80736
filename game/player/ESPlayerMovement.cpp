#include "game/player/ESPlayerMovement.h"

#include "framework/core/managers/Managers.h"
#include "framework/modules/input/MInput.h"
#include "game/configs/Curves.h"
#include "game/player/PlayerView.h"
#include "game/player/RunnerBody.h"
#include "platform/math/MathFunctions.h"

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
}

void ESPlayerMovement::SampleStick() {
    Vec2 stick(0.0f);
    if (_input) {
        if (_useStaticJoystick && _input->StaticJoystickInputActive.Value())
            stick = _input->CurrentStaticJoystickInput.Value();
        else if (_input->DynamicJoystickInputActive.Value())
            stick = _input->CurrentDynamicJoystickInput.Value();
    }
    const float strength = Math::Clamp01(glm::length(stick));
    // Letting go stops the character at once and drops any upward speed.
    const bool released = _strength > 0.0f && strength == 0.0f;
    _currentInput = stick;
    _strength = strength;
    const float angle = StickAngle(stick);
    Vec3 forward = _view ? _view->Forward(kForward) : kForward;
    forward.y = 0.0f;
    const Vec3 velocityVector = glm::angleAxis(angle * Math::kDegToRad, kUp) * forward;
    const float inputAngle = Math::Clamp01(std::abs(angle / _maxAngle));
    for (Entity* entity : AffectedEntities()) {
        auto* m = entity->EComponent<CPlayerMovement>();
        if (!m) continue;
        m->InputAngle.SetValue(inputAngle);
        m->VelocityVector = velocityVector;
        m->IsMoving.SetValue(strength > 0.0f);
        if (released) RunnerBody::Stop(m->RB.Get());
    }
}

void ESPlayerMovement::OnSystemUpdate() {
    SampleStick();
}

void ESPlayerMovement::OnEntityRegistered(Entity& entity) {
    if (auto* m = entity.EComponent<CPlayerMovement>()) m->IsMoving.SetValue(_strength > 0.0f);
}

void ESPlayerMovement::OnSystemFixedUpdate() {
    // The stick as this frame's input left it, so a touch moves the body in the same frame.
    SampleStick();
    const float strength = _strength;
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
