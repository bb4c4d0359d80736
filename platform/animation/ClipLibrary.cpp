#include "platform/animation/ClipLibrary.h"

namespace Platform::Animation {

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

} // namespace Platform::Animation
