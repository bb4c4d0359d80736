#include "framework/modules/RegisterTypes.h"

#include "framework/core/PersistAcrossScenes.h"
#include "framework/core/operations/Operations.h"
#include "framework/modules/input/MInput.h"
#include "framework/modules/network/MNetwork.h"
#include "framework/modules/pool/MPool.h"
#include "framework/modules/pool/PoolReturners.h"

namespace Loomwork::Modules {

namespace {
template <class T> void NoFields(Platform::Assets::Fields<T>&) {}
} // namespace

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    // The framework core's behaviours that scenes place.
    registry.Add<Core::PersistAcrossScenes>(&NoFields<Core::PersistAcrossScenes>);
    registry.Add<Core::OperationsCore::Operations>(&NoFields<Core::OperationsCore::Operations>);
    registry.Add<Input::MInput>();
    registry.Add<Network::MNetwork>();
    registry.Add<Pool::MPool>();
    // The engine pool the manager fronts; it has no settings of its own.
    registry.Add<Platform::Pool::ObjectPool>(&NoFields<Platform::Pool::ObjectPool>);
    registry.Add<Pool::PoolParticleReturner>();
    registry.Add<Pool::DespawnInTime>();
}

} // namespace Loomwork::Modules
