/*
 * Fills the caller's registry by running each module's own RegisterTypes, going from the platform
 * through the framework to the game, and finishes by connecting the window steps.
 */
#include "game/boot/AllTypes.h"

#include "framework/modules/RegisterTypes.h"
#include "framework/ui/UITypes.h"
#include "game/app/AppTypes.h"
#include "game/boot/AppWindowSteps.h"
#include "game/characters/CharacterTypes.h"
#include "game/configs/ConfigTypes.h"
#include "game/jump/JumpTypes.h"
#include "game/opponents/OpponentsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/ui/UITypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"

namespace Ketch {

void RegisterAllTypes(Platform::Assets::TypeRegistry& registry) {
    Platform::Animation::RegisterTypes(registry);
    Platform::Render::RegisterTypes(registry);
    Platform::Physics::RegisterTypes(registry);
    Platform::Navigation::RegisterTypes(registry);
    Platform::Camera::RegisterTypes(registry);
    Loomwork::Modules::RegisterTypes(registry);
    Loomwork::Core::UI::RegisterTypes(registry);
    Characters::RegisterTypes(registry);
    // Names here resolve inside Ketch first, so this is the game's UI and not the framework's,
    // which needs its full path above.
    UI::RegisterTypes(registry);
    Configs::RegisterTypes(registry);
    Components::RegisterTypes(registry);
    AppManagers::RegisterTypes(registry);
    Opponents::RegisterTypes(registry);
    Jump::RegisterTypes(registry);
    // Takes no registry: it assigns shared handlers, so filling a second registry simply assigns
    // the same ones again.
    Boot::ConnectAppWindows();
}

} // namespace Ketch
