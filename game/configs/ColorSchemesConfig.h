#pragma once
// Colour schemes: each recolours a set of shared materials (or gives them a variant material's
// shader and properties) and may set the fog colour and the sky; the config lists the schemes and
// the rule that changes them between levels.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/EnumNames.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/render/MaterialAsset.h"

#include <algorithm>
#include <vector>

namespace Ketch::Configs {

/// The key under which picture components look a scheme up.
enum class ColorSchemes {
    None = 0,
    ColorScheme1 = 1,
    ColorScheme2 = 2,
    ColorScheme3 = 3,
    ColorScheme4 = 4,
    ColorScheme5 = 5
};

enum class ColorSchemeChangeLogic {
    RandomEveryLevel = 0,
    RandomEveryXCompletedLevels = 1,
    ChangeWithLevelProgression = 2
};

inline void Describe(Platform::Assets::EnumNames<ColorSchemes>& e) {
    e("None", ColorSchemes::None)("ColorScheme1", ColorSchemes::ColorScheme1)(
        "ColorScheme2", ColorSchemes::ColorScheme2)("ColorScheme3", ColorSchemes::ColorScheme3)(
        "ColorScheme4", ColorSchemes::ColorScheme4)("ColorScheme5", ColorSchemes::ColorScheme5);
}
inline void Describe(Platform::Assets::EnumNames<ColorSchemeChangeLogic>& e) {
    e("RandomEveryLevel", ColorSchemeChangeLogic::RandomEveryLevel)(
        "RandomEveryXCompletedLevels", ColorSchemeChangeLogic::RandomEveryXCompletedLevels)(
        "ChangeWithLevelProgression", ColorSchemeChangeLogic::ChangeWithLevelProgression);
}

using MaterialRef = Platform::Assets::AssetRef<Platform::Render::MaterialAsset>;

/// One material's look under a scheme.
struct MaterialChange {
    MaterialRef TargetMaterial;
    /// When set (and not the target itself), the target takes its shader and all its properties.
    MaterialRef MaterialVariant;
    Platform::Color MainColor{1.0f};     // "_MainColor"
    Platform::Color EmmisionColor{0.0f}; // "_EmissionColor" (spelled as the designers know it)

    static void Describe(Platform::Assets::Fields<MaterialChange>& f) {
        f.Field("TargetMaterial", &MaterialChange::TargetMaterial)
            .Field("MaterialVariant", &MaterialChange::MaterialVariant)
            .Color("MainColor", &MaterialChange::MainColor)
            .Color("EmmisionColor", &MaterialChange::EmmisionColor);
    }
};

class ColorScheme : public Platform::Assets::ConfigAsset {
public:
    ColorSchemes AssociatedSchemeInEnum = ColorSchemes::None;
    bool ChangeSkyboxMaterial = false;
    MaterialRef SchemeSkyboxMaterial;
    bool ChangeFogColor = false;
    Platform::Color FogColor{0.8f, 0.9f, 0.98f, 1.0f};
    /// The shared materials it changes (each saved before and restored after); no repeats.
    std::vector<MaterialRef> ColoredMaterialsList;
    /// One entry per listed material.
    std::vector<MaterialChange> SchemeColors;

    /// Drops empty list entries, adds an entry for every listed material without one, drops
    /// entries for materials not listed, and keeps the first entry per material.
    void OnValidate() override {
        std::erase_if(ColoredMaterialsList, [](const MaterialRef& m) { return !m; });
        auto target = [](const MaterialChange& c) { return c.TargetMaterial.Get(); };
        for (const MaterialRef& m : ColoredMaterialsList)
            if (std::none_of(SchemeColors.begin(), SchemeColors.end(),
                             [&](const MaterialChange& c) { return target(c) == m.Get(); }))
                SchemeColors.push_back(
                    MaterialChange{m, {}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
        std::erase_if(SchemeColors, [&](const MaterialChange& c) {
            return std::none_of(ColoredMaterialsList.begin(), ColoredMaterialsList.end(),
                                [&](const MaterialRef& m) { return m.Get() == target(c); });
        });
        std::vector<MaterialChange> firsts;
        for (MaterialChange& c : SchemeColors)
            if (std::none_of(firsts.begin(), firsts.end(),
                             [&](const MaterialChange& f) { return target(f) == target(c); }))
                firsts.push_back(std::move(c));
        SchemeColors = std::move(firsts);
    }

    static void Describe(Platform::Assets::Fields<ColorScheme>& f) {
        f.Field("AssociatedSchemeInEnum", &ColorScheme::AssociatedSchemeInEnum)
            .Field("ChangeSkyboxMaterial", &ColorScheme::ChangeSkyboxMaterial)
            .Field("SchemeSkyboxMaterial", &ColorScheme::SchemeSkyboxMaterial)
            .Field("ChangeFogColor", &ColorScheme::ChangeFogColor)
            .Color("FogColor", &ColorScheme::FogColor)
            .Field("ColoredMaterialsList", &ColorScheme::ColoredMaterialsList)
            .Field("SchemeColors", &ColorScheme::SchemeColors);
    }
};

class ColorSchemesConfig : public Platform::Assets::ConfigAsset {
public:
    /// Always use the scheme at ForcedSchemeIndex and never change it.
    bool ForceSpecificScheme = false;
    int ForcedSchemeIndex = 0;
    ColorSchemeChangeLogic ChangeLogic = ColorSchemeChangeLogic::RandomEveryLevel;
    /// Won levels per change (RandomEveryXCompletedLevels) or levels per scheme (ChangeWithLevelProgression).
    int Interval = 1;
    std::vector<Platform::Assets::AssetRef<ColorScheme>> ColorSchemes;

    /// Interval only matters to the two rules that count levels.
    bool ShowInterval() const { return ChangeLogic != ColorSchemeChangeLogic::RandomEveryLevel; }

    void OnValidate() override {
        const int last = std::max(0, int(ColorSchemes.size()) - 1);
        ForcedSchemeIndex = std::clamp(ForcedSchemeIndex, 0, last);
    }

    static void Describe(Platform::Assets::Fields<ColorSchemesConfig>& f) {
        f.Field("ForceSpecificScheme", &ColorSchemesConfig::ForceSpecificScheme)
            .Field("ForcedSchemeIndex", &ColorSchemesConfig::ForcedSchemeIndex)
            .Field("ChangeLogic", &ColorSchemesConfig::ChangeLogic)
            .Field("Interval", &ColorSchemesConfig::Interval)
            .Field("ColorSchemes", &ColorSchemesConfig::ColorSchemes);
    }
};

} // namespace Ketch::Configs
