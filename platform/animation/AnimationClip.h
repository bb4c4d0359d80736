#pragma once
// A clip: keyframed local bone rotations and, for a few bones (usually the hips), local positions.
// Plain data; content files (JSON under content/animations/) and code build the same thing. Keys
// of a track are sorted by time and lie inside 0..Length; sampling between two keys is linear
// (slerp for rotations), and outside the keys the end values hold.

#include "platform/math/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Animation {

struct RotationKey {
    float Time = 0.0f;
    Quat Value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float Time = 0.0f;
    Vec3 Value{0.0f};
};

/// Blend of two rotations on the short way round (`b` already on a's side): a plain normalised
/// mix where they lie within about 11 degrees of each other, which differs from the spherical
/// blend by under a hundredth of a degree and spares its trigonometry; spherical beyond.
inline Quat BlendRotation(const Quat& a, const Quat& b, float t) {
    if (glm::dot(a, b) > 0.995f) return glm::normalize(a + (b - a) * t);
    return glm::normalize(glm::slerp(a, b, t));
}

/// The keys of one bone, found by name under the animator's object.
struct BoneTrack {
    std::string Bone;
    std::vector<RotationKey> Rotations;
    std::vector<PositionKey> Positions;

    Quat SampleRotation(float time) const;
    Vec3 SamplePosition(float time) const;
    // As above, starting the key search at `hint` (the key found last time) and leaving the key
    // found there: time mostly moves on by less than a key, so the search is one or two compares.
    Quat SampleRotation(float time, uint32_t& hint) const;
    Vec3 SamplePosition(float time, uint32_t& hint) const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length) : Name(std::move(name)), Length(length) {}

    std::string Name;
    /// Seconds; a clip is at least one frame long.
    float Length = 1.0f;
    std::vector<BoneTrack> Tracks;

    const BoneTrack* FindTrack(std::string_view bone) const;
    /// The track of `bone`, added when missing.
    BoneTrack& Track(std::string_view bone);

    /// Code-built clips: keys are inserted in time order (a key at an existing time replaces it).
    void AddRotation(std::string_view bone, float time, const Quat& rotation);
    /// Euler angles in degrees, read as Transform::SetLocalEulerAngles reads them.
    void AddRotationEuler(std::string_view bone, float time, const Vec3& degrees);
    void AddPosition(std::string_view bone, float time, const Vec3& position);

    /// Empty when the clip is sound; otherwise what is wrong (unsorted keys, keys past the end, a
    /// track without keys, a bad length).
    std::string Validate() const;
};

} // namespace Platform::Animation
