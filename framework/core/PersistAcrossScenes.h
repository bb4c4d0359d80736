#pragma once
// Keeps the root of its scene object across scene loads (the loading screen carries it).

#include "platform/core/Behaviour.h"

namespace Loomwork::Core {

class PersistAcrossScenes : public Platform::Behaviour {
public:
    void OnCreate() override;
};

} // namespace Loomwork::Core
