#pragma once
// Keep the colour-scheme pictures in step with the scheme in force: each registered component is
// set at once to the current scheme and again at every change, for as long as it lives.

#include "framework/core/ecs/OnComponentSystem.h"
#include "framework/core/ecs/System.h"
#include "game/ui/CColorSchemePictureColor.h"
#include "game/ui/CColorSchemePictureSprite.h"

namespace Ketch::AppManagers {
class MColorSchemes;
}

namespace Ketch::Systems {

class CSColorSchemePictureColor
    : public Loomwork::Core::ECS::System<
          CSColorSchemePictureColor,
          Loomwork::Core::ECS::OnComponentSystem<Components::CColorSchemePictureColor>> {
public:
    static void Describe(Platform::Assets::Fields<CSColorSchemePictureColor>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnComponentRegistered(Components::CColorSchemePictureColor& component) override;

private:
    AppManagers::MColorSchemes* _mColorSchemes = nullptr;
};

class CSColorSchemePictureSprite
    : public Loomwork::Core::ECS::System<
          CSColorSchemePictureSprite,
          Loomwork::Core::ECS::OnComponentSystem<Components::CColorSchemePictureSprite>> {
public:
    static void Describe(Platform::Assets::Fields<CSColorSchemePictureSprite>&) {}

protected:
    Platform::Tasks::Task<> OnSystemEnable() override;
    void OnComponentRegistered(Components::CColorSchemePictureSprite& component) override;

private:
    AppManagers::MColorSchemes* _mColorSchemes = nullptr;
};

} // namespace Ketch::Systems
