#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform::Animation {

namespace {

constexpr float kMinSpeed = 1e-4f;

// Depth-first search below `root` (not the root itself) by name, or by path when it has a slash.
Transform* FindBone(Transform& root, std::string_view name) {
    if (name.find('/') != std::string_view::npos) return root.Find(name);
    for (Transform* child : root.Children()) {
        if (!child->Object().IsAlive()) continue;
        if (child->Object().Name() == name) return child;
        if (Transform* found = FindBone(*child, name)) return found;
    }
    return nullptr;
}

std::string StateLabel(int hash, std::string_view name) {
    return name.empty() ? "with id " + std::to_string(hash) : "\"" + std::string(name) + "\"";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _parameters.clear();
    _warnedParameters.clear();
    if (_controller)
        for (auto& p : _controller->Parameters())
            _parameters.push_back(p.Default);
    _current = Playback{_controller ? _controller->DefaultState() : -1, 0.0, false};
    _next = Playback{};
    _fadeDuration = _fadeElapsed = 0.0f;
    _bound = false;
    if (IsActive()) Bind();
}

void Animator::Describe(Assets::Fields<Animator>& f) {
    f.Field("Controller", &Animator::ControllerAsset).Field("Speed", &Animator::Speed);
}

void Animator::OnActivate() {
    if (!_controller && ControllerAsset)
        if (auto controller = ControllerAsset->Controller()) SetController(std::move(controller));
    if (!_bound) Bind();
    AnimationSystem::Of(Object().GetEngine()).Register(*this);
    _registered = true;
}

void Animator::OnDeactivate() {
    if (_registered) AnimationSystem::Of(Object().GetEngine()).Unregister(*this);
    _registered = false;
}

void Animator::Rebind() {
    _bound = false;
    Bind();
}

void Animator::Bind() {
    _bones.clear();
    _trackOf.clear();
    _bound = true;
    if (!_controller) return;
    const auto& states = _controller->States();
    Transform& root = GetTransform();
    // Every bone any clip names, in first-seen order (parents usually come first in the files).
    for (const AnimatorState& s : states) {
        if (!s.Clip) continue;
        for (const BoneTrack& track : s.Clip->Tracks) {
            Transform* t = FindBone(root, track.Bone);
            if (!t) {
                Log::Warning("Animator: clip \"" + s.Clip->Name + "\" animates the bone \"" + track.Bone +
                                 "\", which is not under \"" + Object().Name() + "\"",
                             this);
                continue;
            }
            auto it = std::find_if(_bones.begin(), _bones.end(), [&](const Bone& b) { return b.T == t; });
            if (it == _bones.end()) {
                _bones.push_back(
                    {Ref<SceneObject>(t->Object()), t, t->LocalRotation(), t->LocalPosition(), false});
                it = _bones.end() - 1;
            }
            if (!track.Positions.empty()) it->Positional = true;
        }
    }
    const size_t nb = _bones.size();
    _trackOf.assign(states.size() * nb, -1);
    for (size_t s = 0; s < states.size(); ++s) {
        if (!states[s].Clip) continue;
        const auto& tracks = states[s].Clip->Tracks;
        for (size_t k = 0; k < tracks.size(); ++k) {
            Transform* t = FindBone(root, tracks[k].Bone);
            for (size_t b = 0; b < nb; ++b)
                if (_bones[b].T == t) _trackOf[s * nb + b] = int(k);
        }
    }
    _output.resize(nb);
    // Both playbacks' hints now, so the first blend in play allocates none.
    _hintsCurrent.resize(nb);
    _hintsNext.resize(nb);
    for (size_t b = 0; b < nb; ++b)
        _output[b] = {_bones[b].T->LocalRotation(), _bones[b].T->LocalPosition()};
    _poseA = _output;
    _poseB = _output;
    _snapshot = _output;
}

bool Animator::Animates(const Transform& bone) const {
    return std::any_of(_bones.begin(), _bones.end(), [&](const Bone& b) { return b.T == &bone; });
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::ParameterIndex(int hash, std::string_view name) const {
    int index = _controller ? _controller->FindParameter(hash) : -1;
    if (index < 0 &&
        std::find(_warnedParameters.begin(), _warnedParameters.end(), hash) == _warnedParameters.end()) {
        _warnedParameters.push_back(hash); // once per name: callers often set parameters every frame
        Log::Warning("Animator: no float parameter " + StateLabel(hash, name) + " on \"" + Object().Name() +
                         "\"",
                     this);
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParameterIndex(NameHash(name), name); i >= 0) _parameters[size_t(i)] = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = ParameterIndex(id, {}); i >= 0) _parameters[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(NameHash(name), name);
    return i >= 0 ? _parameters[size_t(i)] : 0.0f;
}
float Animator::GetFloat(int id) const {
    int i = ParameterIndex(id, {});
    return i >= 0 ? _parameters[size_t(i)] : 0.0f;
}
bool Animator::HasParameter(int id) const {
    return _controller && _controller->FindParameter(id) >= 0;
}

// ---------------------------------------------------------------------------------------------
// States

bool Animator::CheckLayer(int layer, const char* call) const {
    if (layer == 0) return true;
    Log::Error(std::string("Animator.") + call + ": layer " + std::to_string(layer) +
                   " does not exist on \"" + Object().Name() + "\" (layer 0 only)",
               this);
    return false;
}

int Animator::StateIndex(int hash, std::string_view name, const char* call) const {
    if (!_controller) {
        Log::Error(std::string("Animator.") + call + ": \"" + Object().Name() + "\" has no controller", this);
        return -1;
    }
    int index = _controller->FindState(hash);
    if (index < 0)
        Log::Error(std::string("Animator.") + call + ": no state " + StateLabel(hash, name) +
                       " on layer 0 of \"" + Object().Name() + "\"",
                   this);
    return index;
}

float Animator::StateSpeed(int state) const {
    const AnimatorState& s = _controller->States()[size_t(state)];
    float speed = s.Speed * Speed;
    if (s.SpeedParameterHash != 0)
        if (int p = _controller->FindParameter(s.SpeedParameterHash); p >= 0) speed *= _parameters[size_t(p)];
    return std::isfinite(speed) ? speed : 0.0f;
}

double Animator::SampleTime(int state, double time) const {
    const AnimatorState& s = _controller->States()[size_t(state)];
    double length = s.Clip->Length;
    if (!s.Loop) return std::clamp(time, 0.0, length);
    double t = std::fmod(time, length);
    return t < 0.0 ? t + length : t;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    if (int s = StateIndex(NameHash(state), state, "Play"); s >= 0) DoPlay(s, normalizedTime);
}
void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    if (int s = StateIndex(stateHash, {}, "Play"); s >= 0) DoPlay(s, normalizedTime);
}

void Animator::DoPlay(int state, float normalizedTime) {
    bool same = _current.State == state && !_current.Frozen;
    double length = _controller->States()[size_t(state)].Clip->Length;
    double time = normalizedTime == kKeepTime     ? (same ? _current.Time : 0.0)
                  : std::isfinite(normalizedTime) ? double(normalizedTime) * length
                                                  : 0.0;
    _current = Playback{state, time, false};
    _next = Playback{};
    _fadeDuration = _fadeElapsed = 0.0f;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    if (!CheckLayer(layer, "CrossFade")) return;
    if (int s = StateIndex(NameHash(state), state, "CrossFade"); s >= 0)
        CrossFade(_controller->States()[size_t(s)].Hash, normalizedDuration, layer, normalizedTimeOffset);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    if (!CheckLayer(layer, "CrossFade")) return;
    int s = StateIndex(stateHash, {}, "CrossFade");
    if (s < 0) return;
    float seconds = 0.0f;
    if (_current.State >= 0) {
        float length = _controller->States()[size_t(_current.State)].Clip->Length;
        float speed = std::abs(StateSpeed(_current.State));
        seconds = normalizedDuration * (speed > kMinSpeed ? length / speed : length);
    }
    double offset = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0f;
    DoCrossFade(s, seconds, offset * _controller->States()[size_t(s)].Clip->Length);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
    if (!CheckLayer(layer, "CrossFadeInFixedTime")) return;
    if (int s = StateIndex(NameHash(state), state, "CrossFadeInFixedTime"); s >= 0)
        DoCrossFade(s, seconds, std::isfinite(fixedTimeOffset) ? fixedTimeOffset : 0.0);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    if (!CheckLayer(layer, "CrossFadeInFixedTime")) return;
    if (int s = StateIndex(stateHash, {}, "CrossFadeInFixedTime"); s >= 0)
        DoCrossFade(s, seconds, std::isfinite(fixedTimeOffset) ? fixedTimeOffset : 0.0);
}

void Animator::DoCrossFade(int state, float seconds, double startTime) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds) || _current.State < 0) {
        DoPlay(state, float(startTime / _controller->States()[size_t(state)].Clip->Length));
        return;
    }
    if (_next.State >= 0 || _current.State == state) {
        // Interrupting a cross-fade, or restarting the playing state: blend from the pose as it is.
        // The frozen source reports the state that dominated the pose.
        if (_outputStale) ComputePose(); // the pose of now, also when it was not written
        _snapshot = _output;
        if (_next.State >= 0 && _fadeElapsed * 2.0f >= _fadeDuration) _current = _next;
        _current.Frozen = true;
    }
    _next = Playback{state, startTime, false};
    _fadeDuration = seconds;
    _fadeElapsed = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Animator::IsInTransition(int layer) const {
    return CheckLayer(layer, "IsInTransition") && _next.State >= 0;
}

AnimatorStateInfo Animator::StateInfo(const Playback& p) const {
    if (!_controller || p.State < 0) return {};
    const AnimatorState& s = _controller->States()[size_t(p.State)];
    float length = s.Clip->Length;
    return {s.Hash, s.Name, float(p.Time / length), length, StateSpeed(p.State), s.Loop};
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return CheckLayer(layer, "GetCurrentAnimatorStateInfo") ? StateInfo(_current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return CheckLayer(layer, "GetNextAnimatorStateInfo") ? StateInfo(_next) : AnimatorStateInfo{};
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!CheckLayer(layer, "GetAnimatorTransitionInfo") || _next.State < 0) return {};
    return {_controller->States()[size_t(_next.State)].Hash, _fadeDuration,
            std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f)};
}

std::span<const AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorClipInfo") || !_controller || _current.State < 0) return {};
    float w = _next.State >= 0 ? 1.0f - GetAnimatorTransitionInfo(0).NormalizedTime : 1.0f;
    _currentInfo = {_controller->States()[size_t(_current.State)].Clip, w};
    return {&_currentInfo, 1};
}

std::span<const AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorClipInfo") || !_controller || _next.State < 0) return {};
    _nextInfo = {_controller->States()[size_t(_next.State)].Clip,
                 GetAnimatorTransitionInfo(0).NormalizedTime};
    return {&_nextInfo, 1};
}

// ---------------------------------------------------------------------------------------------
// Playing

void Animator::Evaluate(const Playback& p, std::vector<Pose>& out, std::vector<KeyHints>& hints) const {
    if (p.Frozen) {
        out = _snapshot;
        return;
    }
    const size_t nb = _bones.size();
    const AnimatorState& state = _controller->States()[size_t(p.State)];
    const auto& tracks = state.Clip->Tracks;
    const float t = float(SampleTime(p.State, p.Time));
    const int* map = _trackOf.data() + size_t(p.State) * nb;
    hints.resize(nb);
    for (size_t b = 0; b < nb; ++b) {
        const Bone& bone = _bones[b];
        Pose& pose = out[b];
        pose.Rotation = bone.RestRotation;
        pose.Position = bone.RestPosition;
        if (map[b] < 0) continue;
        const BoneTrack& track = tracks[size_t(map[b])];
        if (!track.Rotations.empty()) pose.Rotation = track.SampleRotation(t, hints[b].Rotation);
        if (!track.Positions.empty()) pose.Position = track.SamplePosition(t, hints[b].Position);
    }
}

void Animator::Update(float dt) {
    if (!_bound) Bind();
    if (!_controller || _current.State < 0) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;

    if (!_current.Frozen) _current.Time += double(dt) * StateSpeed(_current.State);
    if (_next.State >= 0) {
        _next.Time += double(dt) * StateSpeed(_next.State);
        _fadeElapsed += dt * std::abs(Speed);
        if (_fadeElapsed >= _fadeDuration - 1e-5f) { // tolerate the rounding of summed frame times
            _current = _next;
            _next = Playback{};
            _fadeDuration = _fadeElapsed = 0.0f;
        }
    }

    _posed = _poseInterval == 1 || (++_updates + _posePhase) % uint32_t(_poseInterval) == 0;
    _outputStale = !_posed;
    if (!_posed) return;
    ComputePose();
    for (size_t b = 0; b < _bones.size(); ++b) {
        Bone& bone = _bones[b];
        if (!bone.Object) continue; // destroyed since binding
        if (bone.Positional)
            bone.T->SetLocalPose(_output[b].Position, _output[b].Rotation);
        else
            bone.T->SetLocalRotation(_output[b].Rotation);
    }
}

void Animator::ComputePose() {
    const size_t nb = _bones.size();
    if (_next.State >= 0) {
        Evaluate(_current, _poseA, _hintsCurrent);
        Evaluate(_next, _poseB, _hintsNext);
        const float w = std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f);
        for (size_t b = 0; b < nb; ++b) {
            Quat from = _poseA[b].Rotation, to = _poseB[b].Rotation;
            if (glm::dot(from, to) < 0.0f) to = -to;
            _output[b].Rotation = BlendRotation(from, to, w);
            _output[b].Position = glm::mix(_poseA[b].Position, _poseB[b].Position, w);
        }
    } else {
        Evaluate(_current, _output, _hintsCurrent);
    }
    _outputStale = false;
}

} // namespace Platform::Animation
