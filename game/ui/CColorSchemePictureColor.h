#pragma once
// UI images and sprites that follow the colour scheme: each maps schemes to a colour (or, for the
// sprite component, to a picture). At creation the component looks for a UI image and a sprite
// renderer on its own scene object; with neither it reports itself and goes away.

#include "framework/core/ecs/EntityComponent.h"
#include "game/configs/ColorSchemesConfig.h"
#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"

#include <map>
#include <string>

namespace Ketch::Components {

/// The shared part of both picture components; `Name` is the log prefix's class name.
template <class Self> class ColorSchemePicture : public Loomwork::Core::ECS::EntityComponent<Self> {
public:
    Platform::Ref<Platform::UI::Image> TargetImage;
    bool ImageVariant = false;
    Platform::Ref<Platform::Render::SpriteRenderer> TargetGlyphdrawer;
    bool GlyphdrawerVariant = false;

protected:
    void OnComponentCreation() override {
        auto* image = this->template GetComponent<Platform::UI::Image>();
        auto* sprite = this->template GetComponent<Platform::Render::SpriteRenderer>();
        TargetImage = Platform::Ref<Platform::UI::Image>(image);
        TargetGlyphdrawer = Platform::Ref<Platform::Render::SpriteRenderer>(sprite);
        ImageVariant = image != nullptr;
        GlyphdrawerVariant = sprite != nullptr;
        if (ImageVariant || GlyphdrawerVariant) return;
        Platform::Log::Error(std::string("[") + Self::kLogName + "]: " + this->Object().Name() +
                             " doesn't contain either Image nor Glyphdrawer component!");
        this->Object().GetEngine().Destroy(*this);
    }
};

class CColorSchemePictureColor : public ColorSchemePicture<CColorSchemePictureColor> {
public:
    static constexpr const char* kLogName = "CColorSchemePictureColor";
    using SchemesColorsDictionary = std::map<Configs::ColorSchemes, Platform::Vec4>;
    SchemesColorsDictionary SchemesColors;

    static void Describe(Platform::Assets::Fields<CColorSchemePictureColor>& f) {
        f.Field("SchemesColors", &CColorSchemePictureColor::SchemesColors);
    }
};

} // namespace Ketch::Components
