#include "game/ui/UITypes.h"

#include "game/ui/UIWMain.h"
#include "platform/assets/TypeRegistry.h"

namespace Ketch::UI {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<UIWMain>();
}

} // namespace Ketch::UI
