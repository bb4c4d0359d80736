#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Platform::Animation {

namespace {

// Index of the last key at or before `time` (0 when time is before the first key).
template <class Key> size_t KeyBefore(const std::vector<Key>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// The same index as KeyBefore, checking the hinted key and the one after it first.
template <class Key> size_t KeyBefore(const std::vector<Key>& keys, float time, uint32_t& hint) {
    const size_t n = keys.size();
    for (size_t i = hint; i < n && i <= size_t(hint) + 1; ++i)
        if (keys[i].Time <= time && (i + 1 == n || time < keys[i + 1].Time)) {
            hint = uint32_t(i);
            return i;
        }
    const size_t i = KeyBefore(keys, time);
    hint = uint32_t(i);
    return i;
}

template <class Key, class Value> void InsertKey(std::vector<Key>& keys, float time, const Value& value) {
    auto it =
        std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.Time < t; });
    if (it != keys.end() && it->Time == time)
        it->Value = value;
    else
        keys.insert(it, Key{time, value});
}

template <class Key> bool Sorted(const std::vector<Key>& keys) {
    for (size_t i = 1; i < keys.size(); ++i)
        if (!(keys[i - 1].Time < keys[i].Time)) return false;
    return true;
}

} // namespace

namespace {

Quat RotationAt(const std::vector<RotationKey>& keys, size_t i, float time) {
    const RotationKey& a = keys[i];
    if (i + 1 >= keys.size() || time <= a.Time) return a.Value;
    const RotationKey& b = keys[i + 1];
    float t = (time - a.Time) / (b.Time - a.Time);
    // Shortest way round: keys may come from Euler angles on either side of the sign flip.
    Quat bv = glm::dot(a.Value, b.Value) < 0.0f ? -b.Value : b.Value;
    return BlendRotation(a.Value, bv, t);
}

Vec3 PositionAt(const std::vector<PositionKey>& keys, size_t i, float time) {
    const PositionKey& a = keys[i];
    if (i + 1 >= keys.size() || time <= a.Time) return a.Value;
    const PositionKey& b = keys[i + 1];
    float t = (time - a.Time) / (b.Time - a.Time);
    return a.Value + (b.Value - a.Value) * t;
}

} // namespace

Quat BoneTrack::SampleRotation(float time) const {
    if (Rotations.empty()) return kIdentityRotation;
    return RotationAt(Rotations, KeyBefore(Rotations, time), time);
}

Quat BoneTrack::SampleRotation(float time, uint32_t& hint) const {
    if (Rotations.empty()) return kIdentityRotation;
    return RotationAt(Rotations, KeyBefore(Rotations, time, hint), time);
}

Vec3 BoneTrack::SamplePosition(float time) const {
    if (Positions.empty()) return Vec3(0.0f);
    return PositionAt(Positions, KeyBefore(Positions, time), time);
}

Vec3 BoneTrack::SamplePosition(float time, uint32_t& hint) const {
    if (Positions.empty()) return Vec3(0.0f);
    return PositionAt(Positions, KeyBefore(Positions, time, hint), time);
}

const BoneTrack* AnimationClip::FindTrack(std::string_view bone) const {
    for (const BoneTrack& t : Tracks)
        if (t.Bone == bone) return &t;
    return nullptr;
}

BoneTrack& AnimationClip::Track(std::string_view bone) {
    for (BoneTrack& t : Tracks)
        if (t.Bone == bone) return t;
    Tracks.push_back(BoneTrack{std::string(bone), {}, {}});
    return Tracks.back();
}

void AnimationClip::AddRotation(std::string_view bone, float time, const Quat& rotation) {
    InsertKey(Track(bone).Rotations, time, glm::normalize(rotation));
}

void AnimationClip::AddRotationEuler(std::string_view bone, float time, const Vec3& degrees) {
    AddRotation(bone, time, Quat(glm::radians(degrees)));
}

void AnimationClip::AddPosition(std::string_view bone, float time, const Vec3& position) {
    InsertKey(Track(bone).Positions, time, position);
}

std::string AnimationClip::Validate() const {
    std::ostringstream out;
    if (!std::isfinite(Length) || Length < 1.0f / 120.0f) {
        out << "length " << Length << " is not a positive number of seconds";
        return out.str();
    }
    for (const BoneTrack& t : Tracks) {
        if (t.Bone.empty()) return "a track has no bone name";
        if (t.Rotations.empty() && t.Positions.empty()) return "track \"" + t.Bone + "\" has no keys";
        if (!Sorted(t.Rotations) || !Sorted(t.Positions))
            return "track \"" + t.Bone + "\" has keys out of time order";
        auto outside = [&](float time) { return !(time >= 0.0f && time <= Length + 1e-4f); };
        for (auto& k : t.Rotations)
            if (outside(k.Time)) {
                out << "track \"" << t.Bone << "\" has a rotation key at " << k.Time << " s, outside 0.."
                    << Length;
                return out.str();
            }
        for (auto& k : t.Positions)
            if (outside(k.Time)) {
                out << "track \"" << t.Bone << "\" has a position key at " << k.Time << " s, outside 0.."
                    << Length;
                return out.str();
            }
    }
    return {};
}

} // namespace Platform::Animation
