#pragma once
// Clips by name, for code that builds its clips and controllers itself (tests, tools, the
// humanoid's procedural clips). Content refers to clip files by path instead (AnimationClipAsset).

#include "platform/animation/AnimationClip.h"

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

private:
    std::map<std::string, ClipPtr, std::less<>> _clips;
};

} // namespace Platform::Animation
