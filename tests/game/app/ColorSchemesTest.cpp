/*
 * Builds colour schemes in memory, lets MColorSchemes pick and apply one, and checks the current
 * scheme and its effect on materials, fog, skybox and pictures. Scheme and Config make the data;
 * SchemesScene hands it to the manager while a BuildScope is open and resolves the manager after
 * three frames. Reload then signals a level reload, on which the next scheme is chosen and applied
 * before the call returns. Schemes are compared by address, so the tests keep their asset
 * references for the whole run.
 */
#include "game/app/MColorSchemes.h"
#include "game/ui/CSColorSchemePictures.h"
#include "platform/render/NullBackend.h"
#include "platform/render/Renderer.h"
#include "tests/game/app/RoundScene.h"

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
struct MColorSchemesSettings {
    static void Config(MColorSchemes& m, std::shared_ptr<Configs::ColorSchemesConfig> c) {
        // The reference carries both a path and the config object made by the test.
        m._schemesConfig = {"configs/ColorSchemesConfig.json", std::move(c)};
    }
};
} // namespace Ketch::AppManagers

using namespace Platform;
using namespace Ketch::AppManagers;
using namespace Ketch::Configs;
using Ketch::Testing::RoundScene;
using Loomwork::Core::ManagersCore::Managers;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

MaterialRef Material(const std::string& name, Color color) {
    auto asset = std::make_shared<Render::MaterialAsset>();
    // No shader is named, so the material starts out with the Lit shader, which the restore check
    // further down relies on.
    asset->Colors["_MainColor"] = color;
    return {"materials/" + name + ".json", asset};
}

/// A scheme that paints each given material in one colour, with its own fog colour and sky.
Assets::AssetRef<ColorScheme> Scheme(ColorSchemes key, std::vector<std::pair<MaterialRef, Color>> paints,
                                     Color fog = kGrey) {
    auto s = std::make_shared<ColorScheme>();
    s->AssociatedSchemeInEnum = key;
    for (auto& [m, c] : paints) {
        // Each material goes into both lists: validation drops colour entries whose material is
        // not listed.
        s->ColoredMaterialsList.push_back(m);
        // The empty second field means no variant material, so the target just gets the colour in
        // the third.
        s->SchemeColors.push_back({m, {}, c, {0, 0, 0, 0}});
    }
    s->ChangeFogColor = true;
    s->FogColor = fog;
    s->ChangeSkyboxMaterial = true;
    // A new asset on each call: the skies share one path but are separate objects, so a scheme's
    // sky can be recognised by its address.
    auto sky = std::make_shared<Render::MaterialAsset>();
    sky->ShaderName = "Sky/Gradient";
    s->SchemeSkyboxMaterial = {"materials/sky.json", sky};
    return {"configs/scheme" + std::to_string(int(key)) + ".json", s};
}

std::shared_ptr<ColorSchemesConfig> Config(ColorSchemeChangeLogic logic, int interval,
                                           std::vector<Assets::AssetRef<ColorScheme>> schemes) {
    // OnValidate is not called here, so the manager gets the values just as the test wrote them.
    auto c = std::make_shared<ColorSchemesConfig>();
    c->ChangeLogic = logic;
    c->Interval = interval;
    c->ColorSchemes = std::move(schemes);
    return c;
}

/// The round scene with a (null) renderer whose fog is on, and the colour scheme manager.
struct SchemesScene : RoundScene {
    // Built after the RoundScene base and destroyed before it, so the engine it uses outlives it.
    // It also exists before the constructor body adds the manager, whose schemes change its fog
    // and sky.
    Render::Renderer renderer{rt.GetEngine(), std::make_unique<Render::NullBackend>()};
    MColorSchemes* schemes = nullptr;
    std::shared_ptr<Render::Material> startSky;
    explicit SchemesScene(std::shared_ptr<ColorSchemesConfig> config, int level = 0) : RoundScene(false) {
        renderer.Settings().Fog = true;
        // Blue fog and the skybox saved below are the state before any scheme; the manager has to
        // bring both back when it goes.
        renderer.Settings().FogColor = kBlue;
        startSky = renderer.Settings().Skybox;
        // Set before the manager exists, because its first choice can depend on the level.
        if (data) data->Level.SetValue(level);
        {
            Engine::BuildScope scope(rt.GetEngine());
            auto& m = rt.Create("MColorSchemes").AddComponent<MColorSchemes>();
            // With a null config the field is left as it is, which is how a test reaches the
            // missing-config error.
            if (config) MColorSchemesSettings::Config(m, std::move(config));
        }
        rt.Step(3);
        // Null when the manager failed to register. Current dereferences it, so tests assert on
        // `schemes` first.
        schemes = Managers::Resolve<MColorSchemes>();
    }
    const ColorScheme* Current() const { return schemes->CurrentColorScheme().Value(); }
    void Reload() { world->LevelReloading.OnNext(); }
};

TEST(ColorSchemesTest, TwoSchemesAlternateAtEveryLevelLoad) {
    auto a = Scheme(ColorSchemes::ColorScheme1, {}), b = Scheme(ColorSchemes::ColorScheme2, {});
    SchemesScene s(Config(ColorSchemeChangeLogic::RandomEveryLevel, 1, {a, b}));
    ASSERT_TRUE(s.Ready() && s.schemes) << s.rt.LogText();
    const ColorScheme* first = s.Current();
    // The first choice is random, so either scheme will do; the loop below works relative to
    // whichever came up.
    ASSERT_TRUE(first == a.Get() || first == b.Get());
    for (int i = 1; i <= 4; ++i) {
        s.Reload();
        // A random choice does not repeat the current scheme, so with two of them odd reloads give
        // the other one and even reloads give the first again.
        EXPECT_EQ(s.Current(), i % 2 ? (first == a.Get() ? b.Get() : a.Get()) : first) << i;
    }
}

TEST(ColorSchemesTest, OnlyWonRoundsCountTowardsTheNextChange) {
    auto a = Scheme(ColorSchemes::ColorScheme1, {}), b = Scheme(ColorSchemes::ColorScheme2, {});
    SchemesScene s(Config(ColorSchemeChangeLogic::RandomEveryXCompletedLevels, 2, {a, b}));
    ASSERT_TRUE(s.Ready() && s.schemes) << s.rt.LogText();
    const ColorScheme* first = s.Current();
    // With an interval of 2 the count goes to one win here, stays there through the lost round and
    // reaches two with the next win. The change itself waits for the reload after that.
    Events::RoundFinished().OnNext(true);
    s.Reload();
    EXPECT_EQ(s.Current(), first) << "one win is not enough";
    Events::RoundFinished().OnNext(false); // neither counts nor resets
    s.Reload();
    EXPECT_EQ(s.Current(), first);
    Events::RoundFinished().OnNext(true);
    s.Reload();
    EXPECT_NE(s.Current(), first) << "the second win changes it at the next load";
    const ColorScheme* second = s.Current();
    // No round has been won since the change, so this reload must keep the scheme.
    s.Reload();
    EXPECT_EQ(s.Current(), second) << "the count starts again";
}

TEST(ColorSchemesTest, LevelProgressionGivesEachBlockOfLevelsOneScheme) {
    std::vector<Assets::AssetRef<ColorScheme>> four;
    for (int i = 1; i <= 4; ++i)
        four.push_back(Scheme(ColorSchemes(i), {}));
    // An interval of 3 with four schemes gives index level / 3 % 4: the starting level 4 gives 1,
    // level 11 gives 3, and level 12 wraps round to 0.
    SchemesScene s(Config(ColorSchemeChangeLogic::ChangeWithLevelProgression, 3, four), 4);
    ASSERT_TRUE(s.Ready() && s.schemes) << s.rt.LogText();
    EXPECT_EQ(s.Current(), four[1].Get()) << "the first choice follows the saved level too";
    const std::pair<int, int> levelToScheme[] = {{0, 0}, {2, 0},  {3, 1},  {5, 1},
                                                 {6, 2}, {11, 3}, {12, 0}, {14, 0}};
    for (auto [level, scheme] : levelToScheme) {
        s.data->Level.SetValue(level);
        s.Reload();
        EXPECT_EQ(s.Current(), four[size_t(scheme)].Get()) << "level " << level;
    }
}

TEST(ColorSchemesTest, AMaterialTheNextSchemeDoesNotListReturnsToItsFormerState) {
    MaterialRef ground = Material("Ground", kGrey), wall = Material("Wall", kGrey);
    auto a = Scheme(ColorSchemes::ColorScheme1, {{ground, kRed}, {wall, kRed}}, kRed);
    auto b = Scheme(ColorSchemes::ColorScheme2, {{wall, kGreen}}, kGreen);
    // With an interval of 1, level 0 uses the first scheme and level 1 the second, so the test
    // picks a scheme through the level.
    SchemesScene s(Config(ColorSchemeChangeLogic::ChangeWithLevelProgression, 1, {a, b}));
    ASSERT_TRUE(s.Ready() && s.schemes) << s.rt.LogText();
    // Reads the live material behind the reference, the one the manager repaints.
    auto colour = [](const MaterialRef& m) { return m->Get()->GetColor("_MainColor"); };
    auto& settings = s.renderer.Settings();
    EXPECT_EQ(colour(ground), kRed);
    EXPECT_EQ(colour(wall), kRed);
    EXPECT_EQ(settings.FogColor, kRed);
    EXPECT_EQ(settings.Skybox, a->SchemeSkyboxMaterial->Get());

    s.data->Level.SetValue(1);
    s.Reload();
    EXPECT_EQ(colour(ground), kGrey) << "B does not list the ground: it is as before A";
    EXPECT_EQ(colour(wall), kGreen);
    EXPECT_EQ(settings.FogColor, kGreen);

    // A variant material gives the target its shader and properties.
    auto variant = std::make_shared<Render::MaterialAsset>();
    variant->ShaderName = "Unlit";
    variant->Colors["_MainColor"] = kBlue;
    // The reference gives only const access, so the cast lets the test edit the current scheme in
    // place.
    const_cast<ColorScheme*>(b.Get())->SchemeColors[0].MaterialVariant = {"materials/v.json", variant};
    // Applies the same scheme again: editing its data does not repaint anything by itself, and no
    // reload is involved.
    s.schemes->ApplyColorScheme();
    EXPECT_EQ(&wall->Get()->GetShader(), &Render::Shader::Unlit());
    EXPECT_EQ(colour(wall), kBlue);

    // Switched off, the manager leaves nothing of any scheme behind.
    s.rt.GetEngine().Destroy(s.schemes->Object());
    s.rt.Step();
    // Two schemes and a variant have painted the wall by now, yet it returns to the grey it had
    // before the first of them, not to the previous scheme's colour.
    EXPECT_EQ(colour(wall), kGrey);
    EXPECT_EQ(&wall->Get()->GetShader(), &Render::Shader::Lit());
    // The blue that SchemesScene set before the manager was created.
    EXPECT_EQ(settings.FogColor, kBlue);
    EXPECT_EQ(settings.Skybox, s.startSky);
}

TEST(ColorSchemesTest, MissingOrEmptyConfigs) {
    {
        // In both cases the manager must not register, so resolving it gives null.
        SchemesScene s(nullptr);
        EXPECT_EQ(s.rt.Errors("[ColorSchemesManager]: color schemes config is not stated"), 1u)
            << s.rt.LogText();
        EXPECT_EQ(s.schemes, nullptr);
    }
    {
        SchemesScene s(Config(ColorSchemeChangeLogic::RandomEveryLevel, 1, {}));
        EXPECT_EQ(s.schemes, nullptr) << "an empty list fails the first choice";
        EXPECT_GE(s.rt.Errors("out"), 1u) << s.rt.LogText();
    }
}

TEST(ColorSchemesTest, SchemeValidationKeepsOneEntryPerListedMaterial) {
    MaterialRef m1 = Material("m1", kGrey), m2 = Material("m2", kGrey), stray = Material("stray", kGrey);
    ColorScheme s;
    // The empty reference in the middle has to go, leaving m1 and m2 in their order.
    s.ColoredMaterialsList = {m1, {}, m2};
    // Of these entries the first stays, the second goes because its material is not listed, and
    // the third goes as a repeat of m1. As m2 has none, validation adds one, which makes two in
    // all.
    s.SchemeColors = {{m1, {}, kRed, {}}, {stray, {}, kRed, {}}, {m1, {}, kGreen, {}}};
    s.OnValidate();
    ASSERT_EQ(s.ColoredMaterialsList.size(), 2u);
    ASSERT_EQ(s.SchemeColors.size(), 2u);
    EXPECT_EQ(s.SchemeColors[0].TargetMaterial.Get(), m1.Get());
    EXPECT_EQ(s.SchemeColors[0].MainColor, kRed) << "the first entry per material stays";
    EXPECT_EQ(s.SchemeColors[1].TargetMaterial.Get(), m2.Get()) << "a listed material gets an entry";

    ColorSchemesConfig config;
    config.ColorSchemes = {Scheme(ColorSchemes::ColorScheme1, {}), Scheme(ColorSchemes::ColorScheme2, {})};
    config.ForcedSchemeIndex = 7;
    config.OnValidate();
    // With two schemes the last valid index is 1, so 7 is brought down to it.
    EXPECT_EQ(config.ForcedSchemeIndex, 1);
    // The config was made without setting ChangeLogic, so this is the answer for the default
    // logic.
    EXPECT_FALSE(config.ShowInterval());
}

TEST(ColorSchemesTest, PicturesFollowTheSchemeAndOneWithoutAPictureRemovesItself) {
    auto a = Scheme(ColorSchemes::ColorScheme1, {}), b = Scheme(ColorSchemes::ColorScheme2, {});
    SchemesScene s(Config(ColorSchemeChangeLogic::ChangeWithLevelProgression, 1, {a, b}));
    ASSERT_TRUE(s.Ready() && s.schemes) << s.rt.LogText();
    using Ketch::Components::CColorSchemePictureColor;
    Platform::UI::Image* image = nullptr;
    CColorSchemePictureColor* bare = nullptr;
    {
        Engine::BuildScope scope(s.rt.GetEngine());
        s.rt.Create("Systems").AddComponent<Ketch::Systems::CSColorSchemePictureColor>();
        SceneObject& pill = s.rt.Create("Pill");
        pill.AddComponent<Platform::UI::RectTransform>();
        image = &pill.AddComponent<Platform::UI::Image>();
        // Has a colour for the first scheme only, which sets up the missing entry tested after the
        // reload.
        pill.AddComponent<CColorSchemePictureColor>().SchemesColors = {{ColorSchemes::ColorScheme1, kRed}};
        // Has neither an image nor another drawable beside it, so it is the one that must report
        // an error and remove itself.
        bare = &s.rt.Create("Bare").AddComponent<CColorSchemePictureColor>();
    }
    // The raw pointer would dangle after the removal, while the Ref can still be asked whether its
    // component is alive.
    Ref<CColorSchemePictureColor> bareRef(bare);
    s.rt.Step(3);
    EXPECT_EQ(s.rt.Errors(
                  "[CColorSchemePictureColor]: Bare doesn't contain either Image nor Glyphdrawer component!"),
              1u)
        << s.rt.LogText();
    EXPECT_FALSE(bareRef) << "the component removed itself";
    // Level 0 selects the first scheme, and the picture takes its colour without a reload.
    EXPECT_EQ(image->GetColor(), kRed);

    s.data->Level.SetValue(1);
    s.Reload();
    EXPECT_EQ(image->GetColor(), kRed) << "no entry for the second scheme: the colour stays";
    EXPECT_EQ(s.rt.Warnings("Pill doesn't have color entry for '"), 1u) << s.rt.LogText();
    // Still just the error from Bare: a missing colour entry counts as a warning.
    EXPECT_EQ(s.rt.Errors(), 1u) << s.rt.LogText();
}

} // namespace
