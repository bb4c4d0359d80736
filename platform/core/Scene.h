#pragma once
// A loaded scene: a name and the root objects that belong to it. Objects of the persistent
// scene survive scene loads.

#include <string>

namespace Platform {

struct Scene {
    std::string Name;
    int Handle = 0;
    bool Persistent = false;
};

enum class LoadSceneMode { Single, Additive };

} // namespace Platform
