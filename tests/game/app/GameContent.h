#pragma once
// The game's content types in a registry of the test's own, and a library attached to an engine.

#include "framework/modules/RegisterTypes.h"
#include "framework/ui/UITypes.h"
#include "game/app/AppTypes.h"
#include "game/configs/ConfigTypes.h"
#include "game/opponents/OpponentsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/ui/UITypes.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/camera/CameraTypes.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"

#include <filesystem>

namespace Ketch::Testing {

inline std::filesystem::path RealContent() {
    return std::filesystem::path(KETCH_SOURCE_DIR) / "content";
}

struct GameContent {
    explicit GameContent(Platform::Engine& engine, const std::filesystem::path& root = RealContent())
        : Library(root, Types()) {
        Library.Attach(engine);
        // Layer names, as the app loads them before any content.
        if (std::filesystem::exists(root / "project/physics.json"))
            Platform::Physics::PhysicsWorld::Of(engine).LoadSettings((root / "project/physics.json").string());
    }
    static const Platform::Assets::TypeRegistry& Types() {
        static Platform::Assets::TypeRegistry registry;
        static const bool filled = [] {
            Loomwork::Modules::RegisterTypes(registry);
            Loomwork::Core::UI::RegisterTypes(registry);
            Configs::RegisterTypes(registry);
            Components::RegisterTypes(registry);
            AppManagers::RegisterTypes(registry);
            Opponents::RegisterTypes(registry);
            UI::RegisterTypes(registry);
            Platform::Animation::RegisterTypes(registry);
            Platform::Render::RegisterTypes(registry);
            Platform::Physics::RegisterTypes(registry);
            Platform::Navigation::RegisterTypes(registry);
            Platform::Camera::RegisterTypes(registry);
            return true;
        }();
        (void)filled;
        return registry;
    }
    Platform::Assets::ContentLibrary Library;
};

} // namespace Ketch::Testing
