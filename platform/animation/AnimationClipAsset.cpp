#include "platform/animation/AnimationClipAsset.h"

#include "platform/core/Log.h"

#include <cmath>
#include <string>

namespace Platform::Animation {

using nlohmann::ordered_json;

void ClipTrackData::Describe(Assets::Fields<ClipTrackData>& f) {
    f.Field("Bone", &ClipTrackData::Bone)
        .Field("Rotation", &ClipTrackData::Rotation)
        .Field("Position", &ClipTrackData::Position);
}

void AnimationClipAsset::Describe(Assets::Fields<AnimationClipAsset>& f) {
    f.Field("Length", &AnimationClipAsset::Length).Field("Tracks", &AnimationClipAsset::Tracks);
}

ClipPtr AnimationClipAsset::Clip() const {
    if (_made) return _clip;
    _made = true;
    auto clip = std::make_shared<AnimationClip>(AssetName(), Length);
    for (size_t i = 0; i < Tracks.size(); ++i) {
        const ClipTrackData& t = Tracks[i];
        std::string where = AssetPath() + ": Tracks[" + std::to_string(i) + "]";
        if (clip->FindTrack(t.Bone)) {
            Log::Error(where + ": a second track for the bone \"" + t.Bone + "\"");
            return nullptr;
        }
        BoneTrack& track = clip->Track(t.Bone);
        for (const Vec4& k : t.Rotation.Keys)
            track.Rotations.push_back({k.x, glm::normalize(Quat(glm::radians(Vec3(k.y, k.z, k.w))))});
        for (const Vec4& k : t.Position.Keys)
            track.Positions.push_back({k.x, Vec3(k.y, k.z, k.w)});
    }
    if (std::string problem = clip->Validate(); !problem.empty()) {
        Log::Error(AssetPath() + ": clip \"" + clip->Name + "\": " + problem);
        return nullptr;
    }
    _clip = std::move(clip);
    return _clip;
}

namespace {

// Rounded in double so the file shows short decimals.
double Round(double v, double scale) {
    return std::round(v * scale) / scale;
}

} // namespace

ordered_json AnimationClipAsset::ToJson(const AnimationClip& clip) {
    ordered_json tracks = ordered_json::array();
    for (const BoneTrack& t : clip.Tracks) {
        ordered_json track{{"Bone", t.Bone}};
        if (!t.Rotations.empty()) {
            ordered_json keys = ordered_json::array();
            for (auto& k : t.Rotations) {
                // Decomposed in double: near a quarter turn of yaw, float Euler angles lose precision.
                glm::dvec3 e = glm::degrees(glm::eulerAngles(glm::dquat(k.Value)));
                keys.push_back({Round(k.Time, 1e4), Round(e.x, 1e4), Round(e.y, 1e4), Round(e.z, 1e4)});
            }
            track["Rotation"] = std::move(keys);
        }
        if (!t.Positions.empty()) {
            ordered_json keys = ordered_json::array();
            for (auto& k : t.Positions)
                keys.push_back({Round(k.Time, 1e4), Round(k.Value.x, 1e5), Round(k.Value.y, 1e5),
                                Round(k.Value.z, 1e5)});
            track["Position"] = std::move(keys);
        }
        tracks.push_back(std::move(track));
    }
    return ordered_json{{"type", "Platform::Animation::AnimationClipAsset"},
                        {"Length", Round(clip.Length, 1e4)},
                        {"Tracks", std::move(tracks)}};
}

} // namespace Platform::Animation

namespace Platform::Assets {

namespace {

class ClipKeysType final : public TypedFieldType<Animation::ClipKeys> {
public:
    FieldKind Kind() const override { return FieldKind::List; }
    std::string Name() const override { return "list of [time, x, y, z] keys"; }
    bool ReadValue(const Json& in, Animation::ClipKeys* value, ReadContext& ctx) const override {
        if (!Detail::ExpectArray(in, ctx)) return false;
        std::vector<Vec4> keys;
        bool ok = true;
        for (size_t i = 0; i < in.size(); ++i) {
            ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            Vec4 k(0.0f);
            if (!in[i].is_array() || in[i].size() != 4) {
                ctx.Error("expected a [time, x, y, z] key, got " + DescribeJson(in[i]));
                ok = false;
                continue;
            }
            if (!Detail::ReadFloats(in[i], &k.x, 4, false, ctx)) {
                ok = false;
                continue;
            }
            if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.z) || !std::isfinite(k.w)) {
                ctx.Error("key values must be finite numbers");
                ok = false;
            } else if (k.x < 0.0f) {
                ctx.Error("key time " + std::to_string(k.x) + " is before the start of the clip");
                ok = false;
            } else if (!keys.empty() && !(k.x > keys.back().x)) {
                ctx.Error("key times must increase (" + std::to_string(k.x) + " after " +
                          std::to_string(keys.back().x) + ")");
                ok = false;
            }
            keys.push_back(k);
        }
        if (ok && value) value->Keys = std::move(keys);
        return ok;
    }
    Json WriteValue(const Animation::ClipKeys& value, const WriteContext&) const override {
        Json out = Json::array();
        for (const Vec4& k : value.Keys)
            out.push_back({k.x, k.y, k.z, k.w});
        return out;
    }
};

} // namespace

const FieldType& FieldTraits<Animation::ClipKeys>::Type() {
    static const ClipKeysType type;
    return type;
}

} // namespace Platform::Assets
