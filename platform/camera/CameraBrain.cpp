#include "platform/camera/CameraBrain.h"

#include "platform/core/SceneObject.h"
#include "platform/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace Platform::Camera {

CameraBrain* CameraBrain::Current() {
    return Engine::HasCurrent() ? Engine::Current().Service<CameraBrain>() : nullptr;
}

void CameraBrain::OnActivate() {
    Engine& engine = Object().GetEngine();
    engine.SetService<CameraBrain>(this);
    _system.Brain = this;
    engine.AddSystem(&_system, kSystemOrder);
    _hooked = true;
    _cameras.clear();
    engine.FindAllActive<VirtualCamera>(_cameras);
}

void CameraBrain::OnDeactivate() {
    Engine& engine = Object().GetEngine();
    if (_hooked) engine.RemoveSystem(&_system);
    _hooked = false;
    if (engine.Service<CameraBrain>() == this) engine.SetService<CameraBrain>(nullptr);
    _cameras.clear();
}

void CameraBrain::Register(VirtualCamera& camera) {
    if (std::find(_cameras.begin(), _cameras.end(), &camera) == _cameras.end()) _cameras.push_back(&camera);
}

void CameraBrain::Unregister(VirtualCamera& camera) {
    std::erase(_cameras, &camera);
}

VirtualCamera* CameraBrain::PickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : _cameras) {
        if (!c->IsActive()) continue;
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->ActivationOrder() > best->ActivationOrder()))
            best = c;
    }
    return best;
}

BlendDefinition CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera& to) const {
    if (!from) return {BlendStyle::Cut, 0.0f};
    for (auto& b : CustomBlends)
        if ((b.From.empty() || b.From == from->Name()) && (b.To.empty() || b.To == to.Name())) return b.Blend;
    return DefaultBlend;
}

CameraPose CameraBrain::Blend(const CameraPose& from, const VirtualCamera* fromCamera, const CameraPose& to,
                              const VirtualCamera& toCamera, float w) {
    CameraPose pose = to;
    pose.FieldOfView = glm::mix(from.FieldOfView, to.FieldOfView, w);
    Vec3 fromPoint, toPoint;
    if (fromCamera && fromCamera->LookAtPoint(fromPoint) && toCamera.LookAtPoint(toPoint)) {
        // Both cameras frame something: swing around the blended point of interest and keep looking
        // at it, so a switch to a camera on the far side orbits over the subject instead of cutting
        // through it or turning the view towards the sky.
        const Vec3 point = glm::mix(fromPoint, toPoint, w);
        const Vec3 a = from.Position - fromPoint, b = to.Position - toPoint;
        const float la = glm::length(a), lb = glm::length(b);
        if (la > 1e-3f && lb > 1e-3f) {
            Vec3 dir = Math::Slerp(a / la, b / lb, w);
            if (glm::length(dir) > 1e-3f) {
                pose.Position = point + glm::normalize(dir) * glm::mix(la, lb, w);
                // The up vector turns with the swing, so passing overhead does not spin the view.
                const Vec3 up = Math::Slerp(from.Rotation * kUp, to.Rotation * kUp, w);
                pose.Rotation = Math::LookRotation(point - pose.Position, up);
                return pose;
            }
        }
    }
    pose.Position = glm::mix(from.Position, to.Position, w);
    pose.Rotation = glm::slerp(from.Rotation, to.Rotation, w);
    return pose;
}

void CameraBrain::LateTickSystem::OnLateTick() {
    Brain->UpdateNow(Brain->Object().GetEngine().GetTime().DeltaTime());
}

void CameraBrain::UpdateNow(float dt) {
    VirtualCamera* live = PickLive();
    if (live != _active.Get()) {
        VirtualCamera* previous = _active.Get();
        if (live) _blend = BlendFor(previous, *live);
        if (live && previous && !_cutNext && _blend.Style != BlendStyle::Cut && _blend.Time > 0.0f) {
            // Blend from wherever the output is now (also mid-blend), so switches never jump.
            _blendFromPose = _output;
            _blendFrom = Ref<VirtualCamera>(previous);
            _blendDuration = _blend.Time;
            _blendElapsed = 0.0f;
        } else {
            _blendDuration = 0.0f;
        }
        _active = Ref<VirtualCamera>(live);
    }
    if (_cutNext && live) {
        _cutNext = false;
        _blendDuration = 0.0f;
        _blendFrom.Reset();
    }
    if (!live) return;
    CameraPose target = live->UpdateState(dt);
    // The outgoing camera keeps tracking during the blend.
    if (VirtualCamera* from = _blendFrom.Get(); from && IsBlending() && from != live) from->UpdateState(dt);
    CameraPose pose = target;
    if (IsBlending()) {
        _blendElapsed += dt;
        float t = std::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f);
        float w = _blend.Style == BlendStyle::Linear ? t : t * t * (3.0f - 2.0f * t);
        pose = Blend(_blendFromPose, _blendFrom.Get(), target, *live, w);
        if (t >= 1.0f) {
            _blendDuration = 0.0f;
            _blendFrom.Reset();
        }
    }
    if (AdjustPose) AdjustPose(pose);
    _output = pose;
    Vec3 shake = _shakes.Step(dt);
    GetTransform().SetPositionAndRotation(pose.Position + pose.Rotation * shake, pose.Rotation);
    if (ApplyFieldOfView) ApplyFieldOfView(pose.FieldOfView);
}

// ---------------------------------------------------------------------------------------------

void CameraImpulseSource::Emit(float strength) {
    if (!IsActive()) return;
    auto* brain = CameraBrain::Current();
    if (!brain) return;
    float phase = float(Object().GetEngine().GetTime().FrameCount() % 97) * 0.37f;
    brain->AddShake({strength, Amplitude, Duration, Frequency, 0.0f, phase});
}

Vec3 ShakeSet::Step(float dt) {
    Vec3 sum{0.0f};
    for (auto& s : _shakes) {
        s.Age += dt;
        float life = std::clamp(1.0f - s.Age / std::max(s.Duration, 1e-3f), 0.0f, 1.0f);
        float a = s.Strength * s.Amplitude * life * life;
        float w = glm::two_pi<float>() * s.Frequency * s.Age + s.Phase;
        sum += a * Vec3(std::sin(w), std::sin(w * 1.31f + 1.7f) * 0.8f, std::sin(w * 0.73f + 0.4f) * 0.3f);
    }
    std::erase_if(_shakes, [](const Shake& s) { return s.Age >= s.Duration; });
    return sum;
}

} // namespace Platform::Camera
