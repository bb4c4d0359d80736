#pragma once
// A CPU particle system. It simulates in its late tick on scaled game time (so effects slow down
// with the game) unless UseUnscaledTime is set. Particles live in fixed storage of MaxParticles,
// so emitting never allocates. Play, Stop and Clear reach child systems (particle systems on
// descendant objects) unless withChildren is false.
//
// The emission shape points along the object's +Z; turn the object to aim it.

#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"

#include <memory>
#include <span>
#include <vector>

namespace Platform::Assets {
template <class T> class Fields;
}

namespace Platform::Render {

/// A constant, or a uniformly random value between two constants.
struct MinMaxFloat {
    float Min = 0.0f;
    float Max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float constant) : Min(constant), Max(constant) {}
    MinMaxFloat(float min, float max) : Min(min), Max(max) {}
    static void Describe(Assets::Fields<MinMaxFloat>& f); // {"Min": .., "Max": ..}
};

/// A constant colour, or a random blend between two colours.
struct MinMaxColor {
    Color Min{1.0f};
    Color Max{1.0f};
    MinMaxColor() = default;
    MinMaxColor(const Color& constant) : Min(constant), Max(constant) {}
    MinMaxColor(const Color& min, const Color& max) : Min(min), Max(max) {}
    static void Describe(Assets::Fields<MinMaxColor>& f);
};

/// The most particles content may ask of one system, a burst or a second of emission: far above any
/// effect, far below what would exhaust memory.
inline constexpr int kMaxParticleCount = 100000;

struct ParticleBurst {
    float Time = 0.0f; // seconds into each cycle of the system
    int Count = 10;
    int Cycles = 1;        // repeats within one cycle of the system
    float Interval = 0.1f; // seconds between repeats
    static void Describe(Assets::Fields<ParticleBurst>& f);
};

enum class ParticleStopBehavior : uint8_t {
    StopEmitting,         // emitted particles live out their lifetime
    StopEmittingAndClear, // every particle goes at once
};
enum class ParticleShape : uint8_t { Cone, Sphere, Hemisphere };
enum class SimulationSpace : uint8_t { Local, World };

struct Particle {
    Vec3 Position; // in the simulation space
    Vec3 Velocity;
    Color StartColor;
    float StartSize;
    float Age;
    float Lifetime;
};

class ParticleSystem final : public RenderComponent {
public:
    ParticleSystem() : RenderComponent(RenderKind::Particles) {}

    // Main.
    float Duration = 5.0f; // seconds of one cycle
    bool Looping = true;
    bool PlayOnAwake = true;
    MinMaxFloat StartLifetime{5.0f}; // seconds
    MinMaxFloat StartSpeed{5.0f};    // metres per second
    MinMaxFloat StartSize{1.0f};     // metres
    MinMaxColor StartColor;
    float GravityModifier = 0.0f; // multiple of 9.81 m/s² downwards
    float Drag = 0.0f;            // per second
    int MaxParticles = 1000;
    SimulationSpace Space = SimulationSpace::Local;
    bool UseUnscaledTime = false;
    uint32_t RandomSeed = 0; // 0: each system draws its own seed

    // Emission.
    float RateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> Bursts;

    // Shape.
    ParticleShape Shape = ParticleShape::Cone;
    float ShapeAngle = 25.0f; // degrees, cone
    float ShapeRadius = 1.0f; // metres

    // Over the lifetime, as multipliers reached at the end of life.
    float EndSize = 1.0f;
    Color EndColor{1.0f}; // alpha 0 fades particles out

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    /// Makes the room for MaxParticles now, so a later Play or Emit allocates nothing.
    void Prepare(bool withChildren = true);
    /// Emits at once, whether playing or not.
    void Emit(int count);
    /// Advances by `dt` seconds (the late tick does this).
    void Simulate(float dt);

    /// Playing: emitting, or waiting for emitted particles to die after a stop.
    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const { return _emitting; }
    bool IsStopped() const { return !_playing; }
    /// Playing or holding particles, itself or (with children) any child system.
    bool IsAlive(bool withChildren = true) const;
    size_t ParticleCount() const { return _particles.size(); }
    std::span<const Particle> Particles() const { return _particles; }
    /// Seconds into the current cycle.
    float Time() const { return _cycleTime; }

    /// Null uses the built-in soft-disc material.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateTick() override;

private:
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
    void EmitOne(float age, const Mat4& toSpace, const Quat& rotation);
    float NextFloat(); // 0..1
    float Sample(const MinMaxFloat& range) { return range.Min + (range.Max - range.Min) * NextFloat(); }

    std::vector<Particle> _particles;
    std::shared_ptr<Material> _material;
    mutable std::vector<ParticleSystem*> _family; // scratch for Play, Stop, Clear and IsAlive
    float _cycleTime = 0.0f;
    float _emitCarry = 0.0f;
    uint64_t _rng = 0;
    bool _playing = false;
    bool _emitting = false;
};

} // namespace Platform::Render
