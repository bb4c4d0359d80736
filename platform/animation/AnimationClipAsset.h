#pragma once
// A clip as content: a config asset under content/animations/, named by its file ("Run.json" is the
// clip "Run"):
//
//   { "type": "Platform::Animation::AnimationClipAsset",
//     "Length": 0.6,
//     "Tracks": [ { "Bone": "Hips", "Rotation": [[0, 10, 0, 0], [0.3, -10, 0, 0]],
//                   "Position": [[0, 0, 1.0, 0]] } ] }
//
// Rotation keys are [time, x, y, z] Euler degrees (as Transform::SetLocalEulerAngles reads them),
// position keys [time, x, y, z] metres in the parent bone's space. Key lists are checked as they are
// read (four numbers each, times increasing from 0); the rest (a positive length, keys inside it,
// one track per bone) when the clip is first used.

#include "platform/animation/ClipLibrary.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Platform::Animation {

/// [time, x, y, z] keys, times increasing.
struct ClipKeys {
    std::vector<Vec4> Keys;
};

struct ClipTrackData {
    std::string Bone;
    ClipKeys Rotation;
    ClipKeys Position;
    static void Describe(Assets::Fields<ClipTrackData>& f);
};

class AnimationClipAsset : public Assets::ConfigAsset {
public:
    float Length = 1.0f;
    std::vector<ClipTrackData> Tracks;
    static void Describe(Assets::Fields<AnimationClipAsset>& f);

    /// The clip, made on first use; null (and an error naming the file) when the data is unsound.
    ClipPtr Clip() const;

    /// The file form of a clip ("type" first), Euler angles rounded to 1e-4 degrees.
    static nlohmann::ordered_json ToJson(const AnimationClip& clip);

private:
    mutable ClipPtr _clip;
    mutable bool _made = false;
};

} // namespace Platform::Animation

namespace Platform::Assets {
template <> struct FieldTraits<Animation::ClipKeys> { static const FieldType& Type(); };
} // namespace Platform::Assets
