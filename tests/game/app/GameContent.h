#pragma once
// The game's content types in a registry of the test's own, and a library attached to an engine.

#include "game/boot/AllTypes.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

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
            Platform::Physics::PhysicsWorld::Of(engine).LoadSettings(
                (root / "project/physics.json").string());
    }
    static const Platform::Assets::TypeRegistry& Types() {
        static Platform::Assets::TypeRegistry registry;
        static const bool filled = [] {
            RegisterAllTypes(registry);
            return true;
        }();
        (void)filled;
        return registry;
    }
    Platform::Assets::ContentLibrary Library;
};

} // namespace Ketch::Testing
