#pragma once
// The game's content types for loading the real level files. Until the finish zone's component
// is registered by the game, a stand-in of the same name and fields checks the levels' values.

#include "game/app/LevelData.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/app/GameContent.h"

#include <vector>

namespace Ketch::Testing {

inline constexpr const char* kFinishZoneType = "Ketch::Components::CFinishZone";

struct FinishZoneStandIn : Platform::Behaviour {
    Platform::Ref<Platform::Physics::Collider> ZoneCollider;
    float FountainsDuration = 2.0f;
    std::vector<Platform::Ref<Platform::Render::ParticleSystem>> MoneyFountainsPS;
    static void Describe(Platform::Assets::Fields<FinishZoneStandIn>& f) {
        f.Field("ZoneCollider", &FinishZoneStandIn::ZoneCollider)
            .Field("FountainsDuration", &FinishZoneStandIn::FountainsDuration)
            .Field("MoneyFountainsPS", &FinishZoneStandIn::MoneyFountainsPS);
    }
};

} // namespace Ketch::Testing

template <> struct Platform::TypeName<Ketch::Testing::FinishZoneStandIn> {
    static const std::string& Qualified() {
        static const std::string name = Ketch::Testing::kFinishZoneType;
        return name;
    }
    static std::string_view Short() { return ShortTypeName(Qualified()); }
};

namespace Ketch::Testing {

/// The game's types (as the app registers them), plus the stand-in where the real one is missing.
inline const Platform::Assets::TypeRegistry& LevelTypes() {
    static const Platform::Assets::TypeRegistry& registry = [&]() -> const Platform::Assets::TypeRegistry& {
        auto& r = const_cast<Platform::Assets::TypeRegistry&>(GameContent::Types());
        if (!r.Find(kFinishZoneType)) r.Add<FinishZoneStandIn>();
        return r;
    }();
    return registry;
}

} // namespace Ketch::Testing
