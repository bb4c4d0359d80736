#include "platform/render/ParticleSystem.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Render;
using Platform::Testing::TestRuntime;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem& Make(float rate, MinMaxFloat lifetime, SceneObject* parent = nullptr) {
        SceneObject& o = _rt.Create("Effect", parent ? &parent->GetTransform() : nullptr);
        auto& ps = o.AddComponent<ParticleSystem>();
        ps.RateOverTime = rate;
        ps.StartLifetime = lifetime;
        ps.RandomSeed = 3;
        return ps;
    }
    TestRuntime _rt;
};

TEST_F(ParticleSystemTest, SteadyCountIsRateTimesLifetime) {
    struct Case {
        float Rate, Lifetime;
    } cases[] = {{10, 1}, {60, 0.5f}, {5, 3}};
    for (const auto& k : cases) {
        ParticleSystem& ps = Make(k.Rate, k.Lifetime);
        _rt.StepSeconds(k.Lifetime + 1.0f);
        float expected = k.Rate * k.Lifetime;
        EXPECT_NEAR(float(ps.ParticleCount()), expected, 1.0f + expected * 0.05f)
            << k.Rate << " x " << k.Lifetime;
        for (const Particle& p : ps.Particles())
            EXPECT_LT(p.Age, p.Lifetime);
    }
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesLiveOut) {
    ParticleSystem& ps = Make(20, 1.0f);
    _rt.StepSeconds(1.5);
    const size_t alive = ps.ParticleCount();
    ASSERT_GT(alive, 15u);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), alive);
    _rt.StepSeconds(0.5);
    EXPECT_GT(ps.ParticleCount(), 0u);
    EXPECT_LT(ps.ParticleCount(), alive);
    _rt.StepSeconds(0.55);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, StopAndClearEmptiesAtOnceAndPlayRestarts) {
    ParticleSystem& ps = Make(20, 1.0f);
    _rt.StepSeconds(1.0);
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    _rt.StepSeconds(0.5);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    ps.Play();
    _rt.StepSeconds(0.5);
    EXPECT_NEAR(float(ps.ParticleCount()), 10.0f, 1.5f);
}

TEST_F(ParticleSystemTest, RandomLifetimeStaysBetweenItsConstants) {
    ParticleSystem& ps = Make(200, {0.5f, 1.5f});
    _rt.StepSeconds(0.3);
    float lo = 10, hi = 0;
    for (const Particle& p : ps.Particles()) {
        lo = std::min(lo, p.Lifetime);
        hi = std::max(hi, p.Lifetime);
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 1.5f);
    EXPECT_GT(hi - lo, 0.5f);
    ps.Stop();
    _rt.StepSeconds(1.0);
    EXPECT_GT(ps.ParticleCount(), 0u); // the long-lived ones
    _rt.StepSeconds(0.55);
    EXPECT_EQ(ps.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, NonLoopingSystemEndsAfterItsDuration) {
    ParticleSystem& ps = Make(20, 0.5f);
    ps.Looping = false;
    ps.Duration = 1.0f;
    _rt.StepSeconds(0.9);
    EXPECT_TRUE(ps.IsEmitting());
    _rt.StepSeconds(0.2);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    _rt.StepSeconds(0.5);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    _rt.StepSeconds(2.0);
    EXPECT_EQ(ps.ParticleCount(), 0u); // it does not start again by itself
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleWithinTheCap) {
    ParticleSystem& ps = Make(0, 0.3f);
    ps.Duration = 1.0f;
    ps.Bursts = {{0.0f, 30, 1, 0.1f}, {0.5f, 5, 2, 0.1f}};
    _rt.Step(1);
    EXPECT_EQ(ps.ParticleCount(), 30u);
    _rt.StepSeconds(0.7); // 0.72 s in: the first burst died, both repeats of the second fired
    EXPECT_EQ(ps.ParticleCount(), 10u);
    _rt.StepSeconds(0.4); // into the next cycle: the first burst again
    EXPECT_EQ(ps.ParticleCount(), 30u);

    ParticleSystem& capped = Make(0, 5.0f);
    capped.MaxParticles = 50;
    capped.Emit(80);
    EXPECT_EQ(capped.ParticleCount(), 50u);
}

TEST_F(ParticleSystemTest, ChildrenFollowTheirParentsPlayAndStop) {
    ParticleSystem& parent = Make(10, 1.0f);
    parent.PlayOnAwake = false;
    ParticleSystem& child = Make(10, 1.0f, &parent.Object());
    child.PlayOnAwake = false;
    parent.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    _rt.Step(1);

    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    _rt.StepSeconds(0.5);
    EXPECT_GT(child.ParticleCount(), 0u);
    parent.Stop(); // emitting stops for both, particles live on
    EXPECT_FALSE(child.IsEmitting());
    EXPECT_GT(child.ParticleCount(), 0u);
    parent.Clear();
    EXPECT_EQ(child.ParticleCount(), 0u);
    EXPECT_FALSE(parent.IsAlive());

    parent.Play(false);
    EXPECT_FALSE(child.IsPlaying());
}

TEST_F(ParticleSystemTest, RunsOnScaledTimeUnlessAskedOtherwise) {
    ParticleSystem& scaled = Make(10, 1.0f);
    ParticleSystem& real = Make(10, 1.0f);
    real.UseUnscaledTime = true;
    _rt.SetTimeScale(0.0f);
    _rt.StepSeconds(0.5);
    EXPECT_EQ(scaled.ParticleCount(), 0u);
    EXPECT_NEAR(float(real.ParticleCount()), 5.0f, 1.0f);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndActivationPlaysOnAwake) {
    ParticleSystem& ps = Make(10, 2.0f);
    _rt.StepSeconds(0.5);
    ASSERT_GT(ps.ParticleCount(), 0u);
    ps.Object().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
    ps.Object().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());

    ParticleSystem& idle = Make(10, 2.0f);
    idle.PlayOnAwake = false;
    idle.Object().SetActive(false);
    idle.Object().SetActive(true);
    _rt.StepSeconds(0.5);
    EXPECT_EQ(idle.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereBorn) {
    ParticleSystem& world = Make(0, 5.0f);
    world.Space = SimulationSpace::World;
    world.StartSpeed = 0.0f;
    world.ShapeRadius = 0.0f;
    ParticleSystem& local = Make(0, 5.0f);
    local.StartSpeed = 0.0f;
    local.ShapeRadius = 0.0f;
    for (ParticleSystem* ps : {&world, &local}) {
        ps->GetTransform().SetPosition({5, 0, 0});
        ps->Emit(1);
        ps->GetTransform().SetPosition({0, 0, 0});
    }
    EXPECT_NEAR(glm::distance(world.Particles()[0].Position, Vec3(5, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(local.Particles()[0].Position), 0.0f, 1e-5f); // moves with its system
}

} // namespace
