#pragma once
// Where a monetised build would keep its advertising manager. This game shows no adverts: the
// manager only takes its place among the managers, beside an empty network controller.

#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"

namespace Ketch::AppManagers {

class MAds : public Loomwork::Core::ManagersCore::Manager<MAds> {
public:
    static void Describe(Platform::Assets::Fields<MAds>&) {}
};

/// The advertising network's controller; does nothing in this game.
class AdsNetworkController : public Platform::Behaviour {
public:
    static void Describe(Platform::Assets::Fields<AdsNetworkController>&) {}
};

} // namespace Ketch::AppManagers
