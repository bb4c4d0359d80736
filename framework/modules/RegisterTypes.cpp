#include "framework/modules/RegisterTypes.h"

#include "framework/modules/input/MInput.h"
#include "framework/modules/network/MNetwork.h"
#include "framework/modules/pool/MPool.h"
#include "framework/modules/pool/PoolReturners.h"

namespace Loomwork::Modules {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<Input::MInput>();
    registry.Add<Network::MNetwork>();
    registry.Add<Pool::MPool>();
    registry.Add<Pool::PoolParticleReturner>();
    registry.Add<Pool::DespawnInTime>();
}

} // namespace Loomwork::Modules
