#pragma once
// Plays the states of an AnimatorController on the skeleton under its object: the bones are the
// transforms below it whose names the clips' tracks use. The animation system advances every
// active animator once per frame, after the tick and before the late tick, on game (scaled) time,
// so late-tick code can override the pose. A disabled animator leaves the bones alone.
//
// Only layer 0 exists. Cross-fades blend from the current pose to the new state linearly over the
// duration; a cross-fade that starts during another one (or to the state already playing) blends
// from a snapshot of the pose at that moment, so nothing jumps.

#include "platform/animation/AnimatorControllerAsset.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Platform::Animation {

struct AnimatorClipInfo {
    ClipPtr Clip;
    /// Share of the pose, 0..1 (current and next add up to 1 during a cross-fade).
    float Weight = 0.0f;
};

struct AnimatorStateInfo {
    /// NameHash of the state; 0 when there is no such state (no next state outside a transition).
    int NameHash = 0;
    std::string_view Name;
    /// Played time over the clip length; its whole part counts the loops (negative when playing
    /// backwards past the start of a loop).
    float NormalizedTime = 0.0f;
    /// Clip length in seconds.
    float Length = 0.0f;
    /// The state's speed times its speed parameter (times the animator's Speed).
    float Speed = 0.0f;
    bool Loop = false;
    bool IsName(std::string_view name) const {
        return NameHash != 0 && NameHash == Animation::NameHash(name);
    }
};

struct AnimatorTransitionInfo {
    int NextStateHash = 0;
    /// Seconds of the whole cross-fade.
    float Duration = 0.0f;
    /// Elapsed share of the cross-fade, 0..1; also the next state's weight.
    float NormalizedTime = 0.0f;
};

class Animator : public Behaviour {
public:
    /// Ids for the int overloads, computed once by callers: Animator::StringToHash("speed").
    static constexpr int StringToHash(std::string_view name) { return NameHash(name); }
    /// Play's default: restart a different state at its beginning, keep the time of the same state.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    /// Playback rate of the whole animator (1 = normal).
    float Speed = 1.0f;
    /// The controller from content, taken on activation when none was set in code.
    Assets::AssetRef<AnimatorControllerAsset> ControllerAsset;
    static void Describe(Assets::Fields<Animator>& f);

    /// Sets the states and parameters; enters the default state and resets the parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    bool HasParameter(int id) const;

    /// Jumps to a state (ending any cross-fade) at a normalised time.
    void Play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = 0, float normalizedTime = kKeepTime);
    /// Cross-fades over `normalizedDuration` times the current state's duration (its clip length
    /// over the absolute value of its present speed); the new state starts at `normalizedTimeOffset`.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = 0,
                   float normalizedTimeOffset = 0.0f);
    void CrossFade(int stateHash, float normalizedDuration, int layer = 0, float normalizedTimeOffset = 0.0f);
    /// Cross-fades over `seconds` of game time; the new state starts `fixedTimeOffset` seconds in.
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = 0,
                              float fixedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = 0, float fixedTimeOffset = 0.0f);

    bool IsInTransition(int layer = 0) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0) const;
    /// The clips of the current state and of the state being entered (empty outside a cross-fade).
    /// The span stays valid until the next call of the same function.
    std::span<const AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
    std::span<const AnimatorClipInfo> GetNextAnimatorClipInfo(int layer = 0) const;

    /// Advances `dt` game seconds and poses the bones. The animation system calls it at the
    /// animation step; tests and tools may call it directly.
    void Update(float dt);
    /// Poses the bones only every `frames` updates (1: every one) while the clock, the states and
    /// the cross-fades still advance at every update, so a pose, when written, is the exact one of
    /// its time. For characters nobody sees; the phase among animators comes from SetPosePhase.
    void SetPoseInterval(int frames) { _poseInterval = std::max(frames, 1); }
    int PoseInterval() const { return _poseInterval; }
    void SetPosePhase(uint32_t phase) { _posePhase = phase; }
    /// Whether the last Update wrote the pose (rigs over this animator run only then).
    bool PosedLastUpdate() const { return _posed; }
    /// Whether the next Update will write the pose (at the interval as it is now).
    bool PosesNextUpdate() const {
        return _poseInterval == 1 || (_updates + 1 + _posePhase) % uint32_t(_poseInterval) == 0;
    }
    /// Finds the bones again (after bones were added, renamed or re-parented).
    void Rebind();
    /// Finds the bones if that has not happened yet (it happens on activation).
    void EnsureBound() {
        if (!_bound) Bind();
    }
    /// Whether the clips drive this transform.
    bool Animates(const Transform& bone) const;
    size_t BoneCount() const { return _bones.size(); }

    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Bone {
        Ref<SceneObject> Object;
        Transform* T = nullptr;
        Quat RestRotation;
        Vec3 RestPosition;
        bool Positional = false; // some clip keys its position
    };
    struct Pose {
        Quat Rotation;
        Vec3 Position;
    };
    struct Playback {
        int State = -1;
        double Time = 0.0;   // clip seconds, unwrapped
        bool Frozen = false; // the source is the snapshot pose
    };

    bool CheckLayer(int layer, const char* call) const;
    int StateIndex(int hash, std::string_view name, const char* call) const;
    int ParameterIndex(int hash, std::string_view name) const;
    void DoPlay(int state, float normalizedTime);
    void DoCrossFade(int state, float seconds, double startTime);
    float StateSpeed(int state) const;
    double SampleTime(int state, double time) const;
    struct KeyHints {
        uint32_t Rotation = 0, Position = 0;
    };
    void Evaluate(const Playback& playback, std::vector<Pose>& out, std::vector<KeyHints>& hints) const;
    void ComputePose(); // _output at the present time
    void Bind();
    AnimatorStateInfo StateInfo(const Playback& playback) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<float> _parameters;
    mutable std::vector<int> _warnedParameters;

    Playback _current;
    Playback _next;
    float _fadeDuration = 0.0f;
    float _fadeElapsed = 0.0f;

    bool _bound = false;
    bool _registered = false;
    int _poseInterval = 1;
    uint32_t _posePhase = 0;
    uint32_t _updates = 0;
    bool _posed = true;
    bool _outputStale = false; // _output is older than the clock (poses skipped since)
    std::vector<Bone> _bones;
    std::vector<int> _trackOf; // [state * bones + bone] -> track index in the state's clip, or -1
    std::vector<Pose> _output, _poseA, _poseB, _snapshot; // _output: the last pose written
    // Per bone, the keys found last for the current and the next playback (only a head start).
    std::vector<KeyHints> _hintsCurrent, _hintsNext;
    mutable AnimatorClipInfo _currentInfo, _nextInfo;
};

} // namespace Platform::Animation
