#include "game/characters/HumanoidClips.h"

#include "game/characters/HumanoidSkeleton.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

namespace Ketch::Characters {

namespace {

using S = HumanoidSkeleton;
using nlohmann::ordered_json;

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2.0f * kPi;

/// Yaw, then pitch, then roll, in degrees: pitch is about the bone's X axis (a positive pitch
/// tips a torso forward and swings a hanging limb backwards), yaw about Y (positive turns towards
/// +X), roll about Z (positive moves a hanging limb towards +X).
Quat E(float pitch, float yaw = 0.0f, float roll = 0.0f) {
    return glm::angleAxis(glm::radians(yaw), kUp) * glm::angleAxis(glm::radians(pitch), kRight) *
           glm::angleAxis(glm::radians(roll), kForward);
}

float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

/// Eases between (time, value) knots; flat before the first and after the last.
float Knots(float p, std::initializer_list<std::pair<float, float>> knots) {
    const std::pair<float, float>* prev = knots.begin();
    if (p <= prev->first) return prev->second;
    for (const auto* k = knots.begin() + 1; k != knots.end(); ++k) {
        if (p <= k->first)
            return prev->second +
                   (k->second - prev->second) * Smooth((p - prev->first) / (k->first - prev->first));
        prev = k;
    }
    return prev->second;
}

size_t IndexOf(std::string_view bone) {
    auto bones = S::Bones();
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].Name == bone) return i;
    return 0;
}

// A whole-body pose: every bone's local rotation and the hips' local position.
struct Pose {
    std::vector<Quat> R = std::vector<Quat>(S::Bones().size(), kIdentityRotation);
    Vec3 Hips{0.0f, S::kHipsHeight, 0.0f};
    Quat& operator[](std::string_view bone) { return R[IndexOf(bone)]; }

    // Rotation and position of a bone in the body's space.
    void Global(size_t bone, Vec3& position, Quat& rotation) const {
        const HumanoidBone& b = S::Bones()[bone];
        if (b.Parent.empty()) {
            position = b.Name == S::kHips ? Hips : b.Offset;
            rotation = R[bone];
            return;
        }
        Vec3 pp;
        Quat pr;
        Global(IndexOf(b.Parent), pp, pr);
        position = pp + pr * b.Offset;
        rotation = pr * R[bone];
    }
};

// Two-bone IK: puts the ankle of one leg at `ankle` (body space), the knee bending forward, and
// turns the foot to `footPitch` degrees (positive: toes down) in the body's space.
void SolveLeg(Pose& p, bool right, const Vec3& ankle, float footPitch, float footYaw = 0.0f) {
    const size_t thigh = IndexOf(right ? S::kRightUpperLeg : S::kLeftUpperLeg);
    const size_t shin = IndexOf(right ? S::kRightLowerLeg : S::kLeftLowerLeg);
    const size_t foot = IndexOf(right ? S::kRightFoot : S::kLeftFoot);
    Vec3 hp;
    Quat hr;
    p.Global(IndexOf(S::kHips), hp, hr);
    const Vec3 joint = hp + hr * S::Bones()[thigh].Offset;
    const float a = S::kUpperLegLength, b = S::kLowerLegLength;
    Vec3 d = ankle - joint;
    const float reach = glm::length(d);
    const Vec3 dir = reach > 1e-6f ? d / reach : Vec3(0, -1, 0);
    const float L = std::clamp(reach, std::abs(a - b) + 1e-3f, a + b - 1e-4f);
    Vec3 pole = hr * kForward;
    Vec3 side = pole - glm::dot(pole, dir) * dir;
    side = glm::length(side) > 1e-5f ? glm::normalize(side) : kForward;
    const float alpha = std::acos(std::clamp((a * a + L * L - b * b) / (2.0f * a * L), -1.0f, 1.0f));
    const Vec3 u = std::cos(alpha) * dir + std::sin(alpha) * side;
    const Vec3 knee = joint + a * u;
    // The thigh's -Y runs along u; its +Z (the way the knee bends) stays towards the pole.
    const Vec3 y = -u;
    const Vec3 z = glm::normalize(pole - glm::dot(pole, u) * u);
    const Quat thighGlobal = glm::quat_cast(Mat3(glm::cross(y, z), y, z));
    p.R[thigh] = glm::normalize(glm::inverse(hr) * thighGlobal);
    const Vec3 shinDir = glm::normalize(joint + L * dir - knee);
    p.R[shin] = glm::rotation(Vec3(0, -1, 0), glm::normalize(glm::inverse(thighGlobal) * shinDir));
    const Quat shinGlobal = thighGlobal * p.R[shin];
    p.R[foot] = glm::normalize(glm::inverse(shinGlobal) * E(footPitch, footYaw));
}

// Both feet planted at (±halfWidth, ankle height, z).
void PlantFeet(Pose& p, float halfWidth, float leftZ = 0.0f, float rightZ = 0.0f) {
    SolveLeg(p, false, {-halfWidth, S::kAnkleHeight, leftZ}, 0.0f);
    SolveLeg(p, true, {halfWidth, S::kAnkleHeight, rightZ}, 0.0f);
}

// Arms from shoulder pitch/yaw/roll and elbow bend (positive bends the forearm forward). The left
// arm takes the mirrored yaw and roll.
void Arms(Pose& p, float pitchL, float rollOutL, float elbowL, float pitchR, float rollOutR, float elbowR,
          float yawInL = 0.0f, float yawInR = 0.0f) {
    p[S::kLeftUpperArm] = E(pitchL, yawInL, -rollOutL);
    p[S::kLeftLowerArm] = E(-elbowL);
    p[S::kRightUpperArm] = E(pitchR, -yawInR, rollOutR);
    p[S::kRightLowerArm] = E(-elbowR);
}

// ---------------------------------------------------------------------------------------------
// The run: the right foot is in the middle of its stance at t = 0 and the left at half a cycle.

constexpr float kRunHalfWidth = 0.085f;
constexpr float kStanceReach = 0.28f; // the ankle lands this far ahead of the hips, leaves as far behind
constexpr float kStanceTime = 2.0f * kStanceReach / HumanoidClips::kStandardRunSpeed;

// Ankle position (body space) and foot pitch of one foot at cycle time t.
void RunFoot(float t, Vec3& ankle, float& pitch) {
    const float T = HumanoidClips::kRunCycleLength;
    float rel = std::fmod(t, T);
    if (rel < 0.0f) rel += T;
    if (rel > T * 0.5f) rel -= T; // -T/2 .. T/2 around mid-stance
    if (std::abs(rel) <= kStanceTime * 0.5f) {
        // Planted: moves back under the body exactly as fast as the body moves forward.
        ankle = {0.0f, S::kAnkleHeight, -HumanoidClips::kStandardRunSpeed * rel};
        pitch = rel > 0.0f ? 12.0f * (rel / (kStanceTime * 0.5f)) : 0.0f; // heel rises towards toe-off
        return;
    }
    // Swing from toe-off to touch-down along a cubic curve in (z, lift): heel kicks up behind,
    // the knee drives the foot forward, and it reaches down and back to land.
    float since = rel > 0.0f ? rel - kStanceTime * 0.5f : rel + T - kStanceTime * 0.5f;
    float s = since / (T - kStanceTime);
    const Vec2 p0{-kStanceReach, 0.0f}, p1{-0.62f, 0.46f}, p2{0.62f, 0.30f}, p3{kStanceReach, 0.0f};
    float k = 1.0f - s;
    Vec2 q = k * k * k * p0 + 3.0f * k * k * s * p1 + 3.0f * k * s * s * p2 + s * s * s * p3;
    ankle = {0.0f, S::kAnkleHeight + q.y, q.x};
    pitch = 12.0f * k * k * k + 55.0f * std::sin(kPi * s) * k - 18.0f * std::sin(kPi * s) * s;
}

void RunLegs(Pose& p, float t, float lean = 7.0f) {
    const float ph = kTau * t / HumanoidClips::kRunCycleLength;
    p.Hips = {0.0f, 0.905f - 0.035f * std::cos(2.0f * ph), 0.0f};
    p[S::kHips] = E(lean, 7.0f * std::sin(ph), 2.5f * std::cos(ph));
    Vec3 ankle;
    float pitch;
    RunFoot(t, ankle, pitch);
    SolveLeg(p, true, ankle + Vec3(kRunHalfWidth, 0, 0), pitch);
    RunFoot(t + HumanoidClips::kRunCycleLength * 0.5f, ankle, pitch);
    SolveLeg(p, false, ankle + Vec3(-kRunHalfWidth, 0, 0), pitch);
}

void RunUpper(Pose& p, float t) {
    const float ph = kTau * t / HumanoidClips::kRunCycleLength;
    p[S::kSpine] = E(4.0f, -6.0f * std::sin(ph));
    p[S::kChest] = E(3.0f + 2.0f * std::cos(2.0f * ph), -8.0f * std::sin(ph));
    p[S::kNeck] = E(-4.0f, 5.0f * std::sin(ph));
    p[S::kHead] = E(-3.0f + 2.0f * std::cos(2.0f * ph), 4.0f * std::sin(ph));
    // Arms pump against the legs: the right arm swings forward while the right leg is back.
    float swing = std::sin(ph);
    Arms(p, -15.0f - 30.0f * -swing, 10.0f, 72.0f + 8.0f * -swing, -15.0f - 30.0f * swing, 10.0f,
         72.0f + 8.0f * swing, 8.0f, 8.0f);
}

void RunAimUpper(Pose& p, float t) {
    const float ph = kTau * t / HumanoidClips::kRunCycleLength;
    p[S::kSpine] = E(2.0f, -5.0f * std::sin(ph));
    p[S::kChest] = E(1.0f + std::cos(2.0f * ph), -2.0f * std::sin(ph));
    p[S::kNeck] = E(-3.0f);
    p[S::kHead] = E(-2.0f + 1.5f * std::cos(2.0f * ph));
    float bob = 2.0f * std::cos(2.0f * ph);
    Arms(p, -82.0f + bob, 4.0f, 12.0f, -82.0f + bob, 4.0f, 12.0f, 10.0f, 10.0f);
}

// A hit: a sharp jolt back that settles. 0 at the start, 1 after 0.07 s, back to 0 at `length`.
float HitEnvelope(float t, float length) {
    if (t < 0.07f) return Smooth(t / 0.07f);
    float x = 1.0f - (t - 0.07f) / (length - 0.07f);
    return std::max(0.0f, x) * std::max(0.0f, x);
}

void HitUpper(Pose& p, float e) {
    p[S::kSpine] = p[S::kSpine] * E(-14.0f * e, 0.0f, 4.0f * e);
    p[S::kChest] = p[S::kChest] * E(-16.0f * e, 8.0f * e);
    p[S::kHead] = p[S::kHead] * E(-22.0f * e, -10.0f * e, 6.0f * e);
    p[S::kLeftUpperArm] = p[S::kLeftUpperArm] * E(25.0f * e, 0.0f, -30.0f * e);
    p[S::kRightUpperArm] = p[S::kRightUpperArm] * E(25.0f * e, 0.0f, 30.0f * e);
}

// ---------------------------------------------------------------------------------------------
// Standing clips

void IdlePose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    p.Hips = {0.005f * std::sin(ph), 0.965f + 0.006f * std::sin(2.0f * ph), 0.0f};
    p[S::kHips] = E(0.0f, 2.0f * std::sin(ph), 1.5f * std::sin(ph));
    PlantFeet(p, 0.12f, 0.02f, -0.01f);
    p[S::kSpine] = E(2.0f + 1.2f * std::sin(2.0f * ph), -1.5f * std::sin(ph));
    p[S::kChest] = E(1.0f + 1.5f * std::sin(2.0f * ph + 0.6f), 0.0f, -1.0f * std::sin(ph));
    p[S::kNeck] = E(-2.0f);
    p[S::kHead] = E(1.0f + 1.5f * std::sin(ph), 6.0f * std::sin(ph), 1.0f * std::sin(ph));
    float breathe = 2.0f * std::sin(2.0f * ph);
    Arms(p, -18.0f + breathe, 12.0f, 55.0f, -18.0f + breathe, 12.0f, 55.0f, 10.0f, 10.0f);
}

void RelaxedIdlePose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    p.Hips = {0.018f * std::sin(ph), 0.97f + 0.004f * std::sin(2.0f * ph), 0.0f};
    p[S::kHips] = E(0.0f, 0.0f, -3.0f * std::sin(ph));
    PlantFeet(p, 0.11f, 0.03f, -0.02f);
    p[S::kSpine] = E(3.0f + std::sin(2.0f * ph), 0.0f, 2.0f * std::sin(ph));
    p[S::kChest] = E(2.0f + std::sin(2.0f * ph + 0.5f));
    p[S::kNeck] = E(0.0f, 10.0f * std::sin(ph));
    p[S::kHead] = E(3.0f * std::sin(2.0f * ph), 22.0f * std::sin(ph));
    Arms(p, -6.0f, 7.0f, 18.0f, -6.0f, 7.0f, 18.0f);
}

void CombatIdlePose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    p.Hips = {0.0f, 0.9f + 0.012f * std::sin(2.0f * ph), -0.02f};
    p[S::kHips] = E(6.0f, -8.0f, 0.0f);
    PlantFeet(p, 0.16f, 0.12f, -0.1f);
    p[S::kSpine] = E(6.0f, 6.0f, 0.0f);
    p[S::kChest] = E(4.0f + std::sin(2.0f * ph), 2.0f);
    p[S::kNeck] = E(-6.0f);
    p[S::kHead] = E(-4.0f, 2.0f * std::sin(ph));
    float bob = 1.5f * std::sin(2.0f * ph);
    Arms(p, -72.0f + bob, 6.0f, 22.0f, -72.0f + bob, 6.0f, 22.0f, 12.0f, 12.0f);
}

void DisappointedPose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    p.Hips = {0.01f * std::sin(ph), 0.955f, -0.02f};
    p[S::kHips] = E(-4.0f, 0.0f, 2.0f * std::sin(ph));
    PlantFeet(p, 0.12f, 0.0f, 0.04f);
    p[S::kSpine] = E(14.0f);
    p[S::kChest] = E(12.0f + 2.0f * std::sin(ph), 0.0f, -2.0f * std::sin(ph));
    p[S::kNeck] = E(14.0f);
    // Head down, shaking slowly twice a cycle.
    p[S::kHead] = E(24.0f + 4.0f * std::sin(ph), 16.0f * std::sin(2.0f * ph));
    float sag = 3.0f * std::sin(ph);
    Arms(p, 6.0f + sag, 3.0f, 8.0f, 6.0f - sag, 3.0f, 8.0f);
}

// Dance 1, bounce and pump: knees bounce on every beat, the arms punch up in turn.
void Dance1Pose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    float bounce = 0.5f - 0.5f * std::cos(2.0f * ph);
    p.Hips = {0.0f, 0.95f - 0.07f * bounce, 0.0f};
    p[S::kHips] = E(4.0f * bounce, 10.0f * std::sin(ph));
    PlantFeet(p, 0.17f);
    p[S::kSpine] = E(6.0f * bounce, -8.0f * std::sin(ph));
    p[S::kChest] = E(4.0f * bounce, -6.0f * std::sin(ph), 6.0f * std::sin(ph));
    p[S::kNeck] = E(6.0f * bounce);
    p[S::kHead] = E(10.0f * bounce - 4.0f);
    float s = std::sin(ph);
    Arms(p, -95.0f + 75.0f * s, 20.0f, 50.0f - 30.0f * s, -95.0f - 75.0f * s, 20.0f, 50.0f + 30.0f * s);
}

// Dance 2, sway and point: the hips sway from side to side while the right hand points up across
// the body and then down and out; the left hand rests on the hip.
void Dance2Pose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    float sway = std::sin(ph);
    p.Hips = {0.06f * sway, 0.93f - 0.02f * (0.5f - 0.5f * std::cos(2.0f * ph)), 0.0f};
    p[S::kHips] = E(0.0f, 6.0f * sway, -9.0f * sway);
    PlantFeet(p, 0.2f, 0.04f, -0.02f);
    p[S::kSpine] = E(2.0f, -4.0f * sway, 8.0f * sway);
    p[S::kChest] = E(0.0f, 0.0f, 6.0f * sway);
    float up = 0.5f + 0.5f * std::sin(ph + 0.4f); // 1: pointing up, 0: pointing down
    p[S::kNeck] = E(0.0f, 10.0f * (up - 0.5f));
    p[S::kHead] = E(-18.0f * up + 8.0f * (1.0f - up), 20.0f * (up - 0.5f));
    p[S::kRightUpperArm] = glm::slerp(E(-25.0f, 0.0f, 45.0f), E(-160.0f, -15.0f, -15.0f), up);
    p[S::kRightLowerArm] = E(-8.0f);
    // Hand on the hip: the arm twisted so the elbow points out and the forearm bends back in.
    p[S::kLeftUpperArm] =
        glm::angleAxis(glm::radians(-48.0f), kForward) * glm::angleAxis(glm::radians(80.0f), kUp) * E(12.0f);
    p[S::kLeftLowerArm] = E(-115.0f);
}

// Dance 3, the spin: one full turn on the spot each cycle with both arms up in a V, waving from
// side to side, and a small hop on every half turn.
void Dance3Pose(Pose& p, float t, float length) {
    const float u = t / length;
    const float ph = kTau * u;
    float hop = std::abs(std::sin(2.0f * ph));
    p.Hips = {0.0f, 0.94f + 0.05f * hop, 0.0f};
    p[S::kHips] = E(0.0f, 360.0f * Smooth(u) * 0.5f + 180.0f * u, 0.0f); // eases through the turn
    p[S::kLeftUpperLeg] = E(-8.0f - 10.0f * hop, 0.0f, -6.0f);
    p[S::kLeftLowerLeg] = E(18.0f + 25.0f * hop);
    p[S::kLeftFoot] = E(-10.0f + 20.0f * hop);
    p[S::kRightUpperLeg] = E(-8.0f - 10.0f * hop, 0.0f, 6.0f);
    p[S::kRightLowerLeg] = E(18.0f + 25.0f * hop);
    p[S::kRightFoot] = E(-10.0f + 20.0f * hop);
    p[S::kSpine] = E(-4.0f, 0.0f, 8.0f * std::sin(2.0f * ph));
    p[S::kChest] = E(-4.0f);
    p[S::kNeck] = E(-6.0f);
    p[S::kHead] = E(-10.0f, -12.0f);
    float wave = 18.0f * std::sin(2.0f * ph);
    Arms(p, -158.0f + 8.0f * hop, 28.0f + wave, 25.0f + 15.0f * hop, -158.0f + 8.0f * hop, 28.0f - wave,
         25.0f + 15.0f * hop);
}

void ShotJumpPose(Pose& p, float t, float length) {
    const float ph = kTau * t / length;
    p.Hips = {0.0f, 0.95f, 0.0f};
    p[S::kHips] = E(-12.0f + 2.0f * std::sin(ph));
    p[S::kLeftUpperLeg] = E(-75.0f + 4.0f * std::sin(ph), 0.0f, -8.0f);
    p[S::kLeftLowerLeg] = E(105.0f);
    p[S::kLeftFoot] = E(25.0f);
    p[S::kRightUpperLeg] = E(-35.0f - 4.0f * std::sin(ph), 0.0f, 6.0f);
    p[S::kRightLowerLeg] = E(75.0f);
    p[S::kRightFoot] = E(30.0f);
    p[S::kSpine] = E(-4.0f);
    p[S::kChest] = E(2.0f);
    p[S::kNeck] = E(-4.0f);
    p[S::kHead] = E(-4.0f);
    float drift = 2.5f * std::sin(ph);
    Arms(p, -86.0f + drift, 6.0f, 6.0f, -86.0f - drift, 6.0f, 6.0f, 9.0f, 9.0f);
}

// The fall: knees give way, the body tips back and lands on its back, arms thrown out.
void FallPose(Pose& p, float t, float length) {
    const float x = t / length;
    p.Hips = {0.0f, Knots(x, {{0.0f, 0.96f}, {0.3f, 0.66f}, {0.7f, 0.2f}, {0.85f, 0.16f}}),
              Knots(x, {{0.0f, 0.0f}, {0.3f, -0.1f}, {0.7f, -0.55f}})};
    float back = Knots(x, {{0.0f, 0.0f}, {0.3f, -15.0f}, {0.7f, -82.0f}, {0.85f, -86.0f}});
    p[S::kHips] = E(back, Knots(x, {{0.0f, 0.0f}, {0.7f, 12.0f}}));
    float thigh = Knots(x, {{0.0f, 0.0f}, {0.3f, -75.0f}, {0.7f, -30.0f}, {0.9f, -18.0f}});
    float knee = Knots(x, {{0.0f, 0.0f}, {0.3f, 105.0f}, {0.7f, 40.0f}, {0.9f, 25.0f}});
    p[S::kLeftUpperLeg] = E(thigh, 0.0f, -6.0f);
    p[S::kLeftLowerLeg] = E(knee);
    p[S::kRightUpperLeg] = E(thigh * 0.8f, 0.0f, 9.0f);
    p[S::kRightLowerLeg] = E(knee * 1.2f);
    p[S::kLeftFoot] = E(Knots(x, {{0.0f, 0.0f}, {0.3f, -30.0f}, {0.8f, 15.0f}}));
    p[S::kRightFoot] = E(Knots(x, {{0.0f, 0.0f}, {0.3f, -30.0f}, {0.8f, 20.0f}}));
    p[S::kSpine] = E(Knots(x, {{0.0f, 0.0f}, {0.3f, 18.0f}, {0.7f, -6.0f}}));
    p[S::kChest] = E(Knots(x, {{0.0f, 0.0f}, {0.3f, 10.0f}, {0.7f, -4.0f}}));
    p[S::kHead] = E(Knots(x, {{0.0f, 0.0f}, {0.3f, 20.0f}, {0.65f, 30.0f}, {0.8f, -10.0f}, {1.0f, -5.0f}}),
                    Knots(x, {{0.5f, 0.0f}, {0.9f, 25.0f}}));
    float fling = Knots(x, {{0.0f, 0.0f}, {0.35f, 40.0f}, {0.7f, 80.0f}});
    Arms(p, Knots(x, {{0.0f, -15.0f}, {0.35f, -70.0f}, {0.7f, -120.0f}}), fling, 25.0f,
         Knots(x, {{0.0f, -15.0f}, {0.35f, -60.0f}, {0.7f, -100.0f}}), fling * 0.9f, 35.0f);
}

// ---------------------------------------------------------------------------------------------
// Baking

using PoseFn = std::function<void(float, Pose&)>;

float AngleDegrees(const Quat& a, const Quat& b) {
    float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

// Keeps the keys that linear interpolation between kept keys cannot stand in for.
template <class Key, class Lerp, class Error>
std::vector<Key> Reduce(const std::vector<Key>& keys, float tolerance, Lerp lerp, Error error) {
    if (keys.size() <= 2) return keys;
    std::vector<Key> kept{keys.front()};
    size_t start = 0;
    for (size_t end = 2; end < keys.size(); ++end) {
        bool fits = true;
        for (size_t i = start + 1; i < end && fits; ++i) {
            float s = (keys[i].Time - keys[start].Time) / (keys[end].Time - keys[start].Time);
            fits = error(lerp(keys[start].Value, keys[end].Value, s), keys[i].Value) <= tolerance;
        }
        if (!fits) {
            start = end - 1;
            kept.push_back(keys[start]);
        }
    }
    kept.push_back(keys.back());
    return kept;
}

std::shared_ptr<AnimationClip> Bake(std::string name, float length, bool loop, float fps, const PoseFn& fn) {
    const int n = std::max(2, int(std::lround(length * fps)));
    std::vector<Pose> poses(size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        fn(loop && i == n ? 0.0f : length * float(i) / float(n), poses[size_t(i)]); // loops close exactly
    auto clip = std::make_shared<AnimationClip>(std::move(name), length);
    auto bones = S::Bones();
    for (size_t b = 0; b < bones.size(); ++b) {
        if (bones[b].Name == S::kUpperBody) continue; // a free pivot for gameplay's yaw
        std::vector<RotationKey> keys;
        bool moves = false;
        for (int i = 0; i <= n; ++i) {
            Quat q = glm::normalize(poses[size_t(i)].R[b]);
            if (!keys.empty() && glm::dot(keys.back().Value, q) < 0.0f) q = -q; // one hemisphere
            keys.push_back({length * float(i) / float(n), q});
            moves = moves || AngleDegrees(q, kIdentityRotation) > 0.01f;
        }
        if (!moves && bones[b].Name != S::kHips) continue;
        BoneTrack& track = clip->Track(bones[b].Name);
        track.Rotations = Reduce(
            keys, 0.03f, [](const Quat& a, const Quat& c, float s) { return glm::slerp(a, c, s); },
            AngleDegrees);
        if (bones[b].Name == S::kHips) {
            std::vector<PositionKey> positions;
            for (int i = 0; i <= n; ++i)
                positions.push_back({length * float(i) / float(n), poses[size_t(i)].Hips});
            track.Positions = Reduce(
                positions, 1e-4f, [](const Vec3& a, const Vec3& c, float s) { return glm::mix(a, c, s); },
                [](const Vec3& a, const Vec3& c) { return glm::distance(a, c); });
        }
    }
    return clip;
}

struct StateRow {
    const char* Name;
    const char* Clip;
    bool Loop;
    bool SpeedScaled; // by the "speed" parameter: the run cycles
};

constexpr StateRow kPlayerStates[] = {
    {"Idle", "Idle", true, false},
    {"Run", "Run", true, true},
    {"RunAim", "RunAim", true, true},
    {"HitRun", "HitRun", false, false},
    {"HitIdle", "HitIdle", false, false},
    {"Fall", "Fall", false, false},
    {"Disappointed", "Disappointed", true, false},
    {"Dance1", "Dance1", true, false},
    {"Dance2", "Dance2", true, false},
    {"Dance3", "Dance3", true, false},
    {"ShotJump", "ShotJump", true, false},
};

constexpr StateRow kEnemyStates[] = {
    {"_idle_notInCombat", "IdleRelaxed", true, false},
    {"_idle_inCombat", "IdleCombat", true, false},
    {"_run", "Run", true, true},
    {"_hitReaction_idle", "HitIdle", false, false},
    {"_hitReaction_run", "HitRun", false, false},
};

template <size_t N> ordered_json ControllerJson(const StateRow (&rows)[N]) {
    ordered_json states = ordered_json::array();
    for (const StateRow& r : rows) {
        ordered_json s{{"Name", r.Name},
                       {"Clip", {{"asset", std::string("animations/") + r.Clip + ".json"}}}};
        if (!r.Loop) s["Loop"] = false;
        if (r.SpeedScaled) s["SpeedParameter"] = "speed";
        states.push_back(std::move(s));
    }
    return ordered_json{{"type", "Platform::Animation::AnimatorControllerAsset"},
                        {"Parameters", {{"speed", 1.0}}},
                        {"DefaultState", rows[0].Name},
                        {"States", std::move(states)}};
}

template <size_t N>
std::shared_ptr<AnimatorController> ControllerFrom(const StateRow (&rows)[N], const ClipLibrary& clips) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddFloat("speed", 1.0f);
    for (const StateRow& r : rows) {
        ClipPtr clip = clips.Find(r.Clip);
        if (!clip) {
            Log::Error(std::string("Humanoid animator: the clip \"") + r.Clip + "\" of the state \"" +
                       r.Name + "\" is missing");
            return nullptr;
        }
        controller->AddState(r.Name, std::move(clip), r.Loop, 1.0f, r.SpeedScaled ? "speed" : "");
    }
    return controller;
}

} // namespace

std::vector<std::shared_ptr<AnimationClip>> HumanoidClips::Make() {
    const float run = kRunCycleLength;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    auto add = [&](std::string name, float length, bool loop, float fps, auto pose) {
        clips.push_back(
            Bake(std::move(name), length, loop, fps, [&](float t, Pose& p) { pose(p, t, length); }));
    };
    add("Idle", 2.4f, true, 30.0f, IdlePose);
    add("Run", run, true, 60.0f, [](Pose& p, float t, float) {
        RunLegs(p, t);
        RunUpper(p, t);
    });
    add("RunAim", run, true, 60.0f, [](Pose& p, float t, float) {
        RunLegs(p, t, 5.0f);
        RunAimUpper(p, t);
    });
    add("HitRun", 0.5f, false, 60.0f, [](Pose& p, float t, float length) {
        RunLegs(p, t);
        RunUpper(p, t);
        HitUpper(p, HitEnvelope(t, length));
    });
    add("HitIdle", 0.5f, false, 60.0f, [](Pose& p, float t, float length) {
        float e = HitEnvelope(t, length);
        IdlePose(p, 0.0f, 2.4f);
        p.Hips += Vec3(0.0f, -0.03f * e, -0.05f * e);
        PlantFeet(p, 0.12f, 0.02f, -0.01f);
        HitUpper(p, e);
    });
    add("Fall", 1.3f, false, 30.0f, FallPose);
    add("Disappointed", 3.0f, true, 30.0f, DisappointedPose);
    add("Dance1", 0.8f, true, 30.0f, Dance1Pose);
    add("Dance2", 2.0f, true, 30.0f, Dance2Pose);
    add("Dance3", 2.0f, true, 30.0f, Dance3Pose);
    add("ShotJump", 1.0f, true, 30.0f, ShotJumpPose);
    add("IdleRelaxed", 4.0f, true, 20.0f, RelaxedIdlePose);
    add("IdleCombat", 1.2f, true, 30.0f, CombatIdlePose);
    return clips;
}

ClipLibrary HumanoidClips::MakeLibrary() {
    ClipLibrary library;
    for (auto& clip : Make())
        library.Add(std::move(clip));
    return library;
}

ordered_json HumanoidClips::PlayerControllerJson() {
    return ControllerJson(kPlayerStates);
}

ordered_json HumanoidClips::EnemyControllerJson() {
    return ControllerJson(kEnemyStates);
}

std::shared_ptr<AnimatorController> HumanoidClips::PlayerController(const ClipLibrary& clips) {
    return ControllerFrom(kPlayerStates, clips);
}

std::shared_ptr<AnimatorController> HumanoidClips::EnemyController(const ClipLibrary& clips) {
    return ControllerFrom(kEnemyStates, clips);
}

} // namespace Ketch::Characters
