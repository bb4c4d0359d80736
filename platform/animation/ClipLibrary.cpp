#include "platform/animation/ClipLibrary.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>

namespace Platform::Animation {

using nlohmann::json;

void ClipLibrary::Add(ClipPtr clip) {
    if (!clip) return;
    std::string name = clip->Name;
    _clips[name] = std::move(clip);
}

ClipPtr ClipLibrary::Find(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    for (auto& [name, clip] : _clips)
        names.push_back(name);
    return names;
}

size_t ClipLibrary::LoadDirectory(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        Log::Error("Animation clips: cannot read the folder " + folder.string() + ": " + ec.message());
        return 0;
    }
    std::sort(files.begin(), files.end()); // the same order on every machine
    size_t loaded = 0;
    for (auto& file : files) {
        std::string error;
        if (auto clip = LoadFile(file, error)) {
            Add(std::move(clip));
            ++loaded;
        } else {
            Log::Error(error);
        }
    }
    return loaded;
}

ClipPtr ClipLibrary::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the clip file";
        return nullptr;
    }
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return nullptr;
    }
    return Parse(j, file.string(), error);
}

namespace {

// Reads [time, x, y, z] keys (or, where `allowQuaternion`, [time, x, y, z, w]); false with `error`
// set when a key is malformed. Quaternion keys come back with 5 values, the others with 4.
bool ReadKeys(const json& keys, const std::string& where, bool allowQuaternion,
              std::vector<std::array<float, 5>>& out, std::string& error) {
    const char* shape = allowQuaternion
                            ? "[time, x, y, z] (Euler degrees) or [time, x, y, z, w] (a quaternion)"
                            : "[time, x, y, z]";
    if (!keys.is_array()) {
        error = where + ": expected an array of " + shape + " keys";
        return false;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        bool ok = k.is_array() && (k.size() == 4 || (allowQuaternion && k.size() == 5));
        std::array<float, 5> v{0, 0, 0, 0, std::numeric_limits<float>::quiet_NaN()};
        for (size_t c = 0; ok && c < k.size(); ++c) {
            ok = k[c].is_number();
            if (ok) v[c] = k[c].get<float>();
            ok = ok && std::isfinite(v[c]);
        }
        if (ok && k.size() == 5)
            ok = std::abs(v[1] * v[1] + v[2] * v[2] + v[3] * v[3] + v[4] * v[4] - 1.0f) < 0.01f;
        if (!ok) {
            error = where + "[" + std::to_string(i) + "]: expected " + shape + " numbers";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

// Rounded in double so the file shows short decimals.
double Round(float v, double scale) {
    return std::round(double(v) * scale) / scale;
}

} // namespace

std::shared_ptr<AnimationClip> ClipLibrary::Parse(const json& j, std::string_view source,
                                                  std::string& error) {
    std::string src(source);
    if (!j.is_object()) {
        error = src + ": a clip file holds one JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = src + ": \"name\" must be a non-empty string";
        return nullptr;
    }
    clip->Name = j["name"].get<std::string>();
    if (!j.contains("length") || !j["length"].is_number()) {
        error = src + ": \"length\" must be a number of seconds";
        return nullptr;
    }
    clip->Length = j["length"].get<float>();
    if (j.contains("tracks")) {
        const json& tracks = j["tracks"];
        if (!tracks.is_array()) {
            error = src + ": \"tracks\" must be an array";
            return nullptr;
        }
        std::vector<std::array<float, 5>> keys;
        for (size_t i = 0; i < tracks.size(); ++i) {
            const json& t = tracks[i];
            std::string where = src + ": tracks[" + std::to_string(i) + "]";
            if (!t.is_object() || !t.contains("bone") || !t["bone"].is_string()) {
                error = where + ": each track needs a \"bone\" name";
                return nullptr;
            }
            std::string bone = t["bone"].get<std::string>();
            if (clip->FindTrack(bone)) {
                error = where + ": a second track for bone \"" + bone + "\"";
                return nullptr;
            }
            BoneTrack& track = clip->Track(bone);
            if (t.contains("rotation")) {
                keys.clear();
                if (!ReadKeys(t["rotation"], where + ".rotation", true, keys, error)) return nullptr;
                for (auto& k : keys) {
                    Quat q = std::isnan(k[4]) ? Quat(glm::radians(Vec3(k[1], k[2], k[3])))
                                              : Quat(k[4], k[1], k[2], k[3]);
                    track.Rotations.push_back({k[0], glm::normalize(q)});
                }
            }
            if (t.contains("position")) {
                keys.clear();
                if (!ReadKeys(t["position"], where + ".position", false, keys, error)) return nullptr;
                for (auto& k : keys)
                    track.Positions.push_back({k[0], Vec3(k[1], k[2], k[3])});
            }
        }
    }
    if (std::string problem = clip->Validate(); !problem.empty()) {
        error = src + ": clip \"" + clip->Name + "\": " + problem;
        return nullptr;
    }
    return clip;
}

json ClipLibrary::ToJson(const AnimationClip& clip) {
    json tracks = json::array();
    for (const BoneTrack& t : clip.Tracks) {
        json track{{"bone", t.Bone}};
        if (!t.Rotations.empty()) {
            json keys = json::array();
            for (auto& k : t.Rotations) {
                Vec3 e = glm::degrees(glm::eulerAngles(k.Value));
                Vec3 rounded(Round(e.x, 1e4), Round(e.y, 1e4), Round(e.z, 1e4));
                // Euler angles read best; near a quarter turn of yaw they lose precision, so those
                // keys are written as quaternions.
                glm::dquat back(glm::radians(glm::dvec3(rounded))), original(k.Value);
                if (glm::dot(back, original) < 0.0) back = -back;
                if (glm::length(back - original) < 2e-5)
                    keys.push_back({Round(k.Time, 1e4), rounded.x, rounded.y, rounded.z});
                else
                    keys.push_back({Round(k.Time, 1e4), Round(k.Value.x, 1e7), Round(k.Value.y, 1e7),
                                    Round(k.Value.z, 1e7), Round(k.Value.w, 1e7)});
            }
            track["rotation"] = std::move(keys);
        }
        if (!t.Positions.empty()) {
            json keys = json::array();
            for (auto& k : t.Positions)
                keys.push_back({Round(k.Time, 1e4), Round(k.Value.x, 1e5), Round(k.Value.y, 1e5),
                                Round(k.Value.z, 1e5)});
            track["position"] = std::move(keys);
        }
        tracks.push_back(std::move(track));
    }
    return json{{"name", clip.Name}, {"length", Round(clip.Length, 1e4)}, {"tracks", std::move(tracks)}};
}

} // namespace Platform::Animation
