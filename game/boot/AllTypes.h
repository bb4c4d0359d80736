#pragma once
// Every content type of the game and the layers under it, registered in one place: the app and
// the tests fill their registries through this, so a new module's types are added once. It also
// connects the round flow's window steps to the windows (Boot::ConnectAppWindows), which the
// types need to run as the game.

#include "platform/assets/TypeRegistry.h"

namespace Ketch {

void RegisterAllTypes(Platform::Assets::TypeRegistry& registry);

} // namespace Ketch
