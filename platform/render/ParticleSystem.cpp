#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform::Render {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;
constexpr float kMaxStep = 1.0f; // a longer frame (a stall) is simulated as one second

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x ? x : 1;
}
uint64_t s_systemsSeeded = 0;
} // namespace

float ParticleSystem::NextFloat() {
    if (_rng == 0) _rng = SplitMix(RandomSeed ? RandomSeed : 0x51ED0000u + ++s_systemsSeeded);
    uint64_t x = _rng;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    _rng = x;
    return float((x * 2685821657736338717ull) >> 40) / float(1u << 24);
}

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    _family.clear();
    Object().GetComponentsInChildren<ParticleSystem>(_family, true);
    for (ParticleSystem* s : _family)
        f(*s);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        if (s._playing && s._emitting) return;
        s._particles.reserve(size_t(std::max(s.MaxParticles, 0)));
        s._playing = true;
        s._emitting = true;
        s._cycleTime = 0.0f;
        s._emitCarry = 0.0f;
    });
}

void ParticleSystem::Prepare(bool withChildren) {
    ForSelfAndChildren(withChildren,
                       [](ParticleSystem& s) { s._particles.reserve(size_t(std::max(s.MaxParticles, 0))); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s._emitting = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) s._particles.clear();
        s._playing = !s._particles.empty();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s._particles.clear();
        if (!s._emitting) s._playing = false;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_playing || !_particles.empty()) return true;
    if (!withChildren) return false;
    _family.clear();
    Object().GetComponentsInChildren<ParticleSystem>(_family, true);
    return std::any_of(_family.begin(), _family.end(),
                       [](ParticleSystem* s) { return s->_playing || !s->_particles.empty(); });
}

void ParticleSystem::EmitOne(float age, const Mat4& toSpace, const Quat& rotation) {
    if (_particles.size() >= size_t(std::max(MaxParticles, 0))) return;
    float lifetime = Sample(StartLifetime);
    if (lifetime <= 0.0f || age >= lifetime) return;

    Vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    switch (Shape) {
    case ParticleShape::Cone: {
        float r = std::sqrt(NextFloat()), a = kTwoPi * NextFloat();
        Vec2 d(r * std::cos(a), r * std::sin(a));
        float spread = std::tan(glm::radians(std::clamp(ShapeAngle, 0.0f, 89.0f)));
        position = Vec3(d * ShapeRadius, 0.0f);
        direction = glm::normalize(Vec3(d * spread, 1.0f));
        break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        float z = Shape == ParticleShape::Sphere ? 2.0f * NextFloat() - 1.0f : NextFloat();
        float a = kTwoPi * NextFloat(), r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vec3(r * std::cos(a), r * std::sin(a), z);
        position = direction * (ShapeRadius * std::cbrt(NextFloat()));
        break;
    }
    }
    Vec3 velocity = direction * Sample(StartSpeed);
    if (Space == SimulationSpace::World) {
        position = Vec3(toSpace * Vec4(position, 1.0f));
        velocity = rotation * velocity;
    }
    float t = NextFloat();
    Particle p{position + velocity * age, velocity, glm::mix(StartColor.Min, StartColor.Max, t),
               Sample(StartSize),         age,      lifetime};
    _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
    _particles.reserve(size_t(std::max(MaxParticles, 0)));
    const Mat4& m = GetTransform().LocalToWorld();
    Quat rotation = GetTransform().Rotation();
    for (int i = 0; i < count; ++i)
        EmitOne(0.0f, m, rotation);
}

void ParticleSystem::Simulate(float dt) {
    if (!_playing && _particles.empty()) return;
    dt = std::clamp(dt, 0.0f, kMaxStep);

    Quat rotation = GetTransform().Rotation();
    Vec3 gravity(0.0f, -kGravity * GravityModifier, 0.0f);
    if (Space == SimulationSpace::Local) gravity = glm::inverse(rotation) * gravity;
    const float damping = Drag > 0.0f ? std::exp(-Drag * dt) : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.Velocity = p.Velocity * damping + gravity * dt;
        p.Position += p.Velocity * dt;
        ++i;
    }

    const Mat4& toWorld = GetTransform().LocalToWorld();
    const float duration = std::max(Duration, kMinDuration);
    float remaining = dt;
    while (_emitting && remaining > 0.0f) {
        const float from = _cycleTime;
        const float step = std::min(remaining, duration - from);
        const float to = from + step;
        remaining -= step;
        // Particles born inside this step are already as old as the rest of the frame makes them,
        // so a fast emitter draws a smooth stream rather than one clump per frame.
        _emitCarry += std::max(RateOverTime, 0.0f) * step;
        const int count = int(_emitCarry);
        _emitCarry -= float(count);
        for (int k = 0; k < count; ++k)
            EmitOne(step * (1.0f - (float(k) + 0.5f) / float(count)) + remaining, toWorld, rotation);
        for (const ParticleBurst& burst : Bursts)
            for (int c = 0; c < std::max(burst.Cycles, 1); ++c) {
                float at = burst.Time + float(c) * burst.Interval;
                if (at >= from && at < to)
                    for (int k = 0; k < burst.Count; ++k)
                        EmitOne(to - at + remaining, toWorld, rotation);
            }
        _cycleTime = to;
        if (_cycleTime >= duration - 1e-6f) {
            if (Looping)
                _cycleTime = 0.0f;
            else
                _emitting = false;
        }
    }
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::OnActivate() {
    RenderComponent::OnActivate();
    if (PlayOnAwake) Play(false);
}

void ParticleSystem::OnDeactivate() {
    RenderComponent::OnDeactivate();
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnLateTick() {
    const Platform::Time& time = Object().GetEngine().GetTime();
    Simulate(UseUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

} // namespace Platform::Render
