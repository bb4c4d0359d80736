#pragma once
// Clips by name, loaded from JSON files or added from code. A clip file looks like
//
//   { "name": "Run", "length": 0.6,
//     "tracks": [ { "bone": "Hips", "rotation": [[0, 10, 0, 0], [0.3, -10, 0, 0]],
//                   "position": [[0, 0, 1.0, 0]] } ] }
//
// with rotation keys as [time, x, y, z] Euler degrees (as Transform::SetLocalEulerAngles reads them)
// or [time, x, y, z, w] unit quaternions, and position keys as [time, x, y, z] metres in the parent
// bone's space. Loading checks every field and names the file and the field at fault.

#include "platform/animation/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Animation {

using ClipPtr = std::shared_ptr<const AnimationClip>;

class ClipLibrary {
public:
    /// Replaces a clip of the same name.
    void Add(ClipPtr clip);
    ClipPtr Find(std::string_view name) const;
    size_t Count() const { return _clips.size(); }
    /// Names in alphabetical order.
    std::vector<std::string> Names() const;

    /// Loads every *.json file of the folder (not recursive). A file that fails is logged as an
    /// error and skipped; returns the number of clips loaded.
    size_t LoadDirectory(const std::filesystem::path& folder);
    /// Loads one clip file; on failure returns null and sets `error` (naming the file).
    ClipPtr LoadFile(const std::filesystem::path& file, std::string& error);

    /// A clip from its JSON form; `source` names the file in messages.
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& json, std::string_view source,
                                                std::string& error);
    /// The JSON form of a clip: Euler degrees rounded to 1e-4, or quaternions where Euler angles
    /// would not come back to the same rotation.
    static nlohmann::json ToJson(const AnimationClip& clip);

private:
    std::map<std::string, ClipPtr, std::less<>> _clips;
};

} // namespace Platform::Animation
