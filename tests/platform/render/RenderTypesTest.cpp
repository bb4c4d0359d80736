// Render components authored as content: shared meshes and materials, particles that wait to be
// played, bad names, and the scene look that covers the renderer's settings while it is active.

#include "platform/render/RenderTypes.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderSettings.h"
#include "tests/support/ContentFixture.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Render;

namespace {

const Assets::TypeRegistry& Types() {
    static Assets::TypeRegistry registry;
    static const bool filled = (Render::RegisterTypes(registry), true);
    (void)filled;
    return registry;
}

struct RenderScene {
    Testing::TestRuntime rt;
    Renderer renderer{rt.GetEngine(), std::make_unique<NullBackend>()};
    Testing::ContentFixture content{Types()};
    SceneObject* Load(const char* text) {
        content.Write("t.json", text);
        return content.Instantiate(rt.GetEngine(), "t.json");
    }
};

TEST(RenderTypesTest, MeshRenderersShareOneMeshAndOneMaterialPerColour) {
    RenderScene s;
    SceneObject* root = s.Load(R"({"name": "Yard", "children": [
      {"name": "A", "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": "#ECE6D8"}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": "#ECE6D8",
                                    "ReceivesBlobShadows": false}]},
      {"name": "C", "components": [{"type": "MeshRenderer", "Mesh": "Sphere", "Color": [0.4, 0.44, 0.54]}]}
    ]})");
    ASSERT_NE(root, nullptr) << s.content.ProblemText();
    auto renderer = [&](const char* name) {
        return root->GetTransform().Find(name)->Object().GetComponent<MeshRenderer>();
    };
    MeshRenderer *a = renderer("A"), *b = renderer("B"), *c = renderer("C");
    EXPECT_EQ(a->GetMesh(), Mesh::Shared(Primitive::Box));
    EXPECT_EQ(c->GetMesh(), Mesh::Shared(Primitive::Sphere));
    EXPECT_EQ(a->GetMaterial(), b->GetMaterial()) << "one colour, one material: they batch";
    EXPECT_NE(a->GetMaterial(), c->GetMaterial());
    const Color light = a->GetMaterial()->GetColor(Material::MainColorId());
    EXPECT_NEAR(light.r, 0xEC / 255.0f, 1e-3f);
    EXPECT_NEAR(light.b, 0xD8 / 255.0f, 1e-3f);
    EXPECT_FALSE(b->ReceivesBlobShadows);
    EXPECT_EQ(s.renderer.CountOf(RenderKind::Mesh), 3u);
}

TEST(RenderTypesTest, AParticleSystemFromContentThatDoesNotPlayOnAwakeWaitsForPlay) {
    RenderScene s;
    SceneObject* fx = s.Load(R"({"name": "Fx", "components": [
      {"type": "ParticleSystem", "Duration": 2, "Looping": false, "PlayOnAwake": false,
       "Bursts": [{"Time": 0.1, "Count": 25, "Cycles": 2, "Interval": 0.2}], "MaxParticles": 200}
    ]})");
    ASSERT_NE(fx, nullptr) << s.content.ProblemText();
    auto& ps = *fx->GetComponent<ParticleSystem>();
    // Not playing on awake: nothing is emitted until the finish zone plays it.
    s.rt.Step(10);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    ps.Play();
    s.rt.Step(10);
    EXPECT_GE(ps.ParticleCount(), 25u) << "the burst";
}

TEST(RenderTypesTest, BadNamesAreReported) {
    struct Case {
        const char* Component;
        const char* Field;
    };
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "Mesh": "Teapot"})", "field 'Mesh'"},
        {R"({"type": "MeshRenderer", "Color": "gold"})", "field 'Color'"},
        {R"({"type": "ParticleSystem", "Shape": "Star"})", "field 'Shape'"},
        {R"({"type": "ParticleSystem", "StartSpeed": 5})", "field 'StartSpeed'"},
        {R"({"type": "SceneRenderSettings", "FogMode": "Thick"})", "field 'FogMode'"},
        // Counts that would exhaust memory are refused at load with the range.
        {R"({"type": "ParticleSystem", "MaxParticles": 2000000000})",
         "field 'MaxParticles': expected 0..100000, got 2000000000"},
        {R"({"type": "ParticleSystem", "RateOverTime": -1})", "field 'RateOverTime': expected 0..100000, got -1"},
        {R"({"type": "ParticleSystem", "Bursts": [{"Count": 1000000}]})",
         "field 'Bursts[0].Count': expected 0..100000, got 1000000"},
    };
    for (const Case& c : cases) {
        RenderScene s;
        std::string text = std::string(R"({"name": "Bad", "components": [)") + c.Component + "]}";
        EXPECT_EQ(s.Load(text.c_str()), nullptr) << c.Component;
        EXPECT_NE(s.content.ProblemText().find(c.Field), std::string::npos) << c.Component << "\n"
                                                                            << s.content.ProblemText();
    }
}

TEST(RenderTypesTest, TheSceneLookCoversTheRenderersSettingsWhileItIsActive) {
    RenderScene s;
    const RenderSettings before = s.renderer.Settings();
    s.content.Write("main.json", R"({"name": "Main", "components": [{"type": "SceneRenderSettings",
      "Fog": true, "FogColor": "#102030", "FogStart": 10, "FogEnd": 50}]})");
    s.content.Write("level.json", R"({"name": "Level", "components": [{"type": "SceneRenderSettings",
      "Fog": true, "FogMode": "Exponential", "FogColor": "#CFE2F3", "FogStart": 28, "FogEnd": 95, "FogDensity": 0.05,
      "SkyTopColor": "#4F8FE0", "SkyHorizonColor": "#CFE2F3", "SkyExponent": 0.8}]})");
    SceneObject* main = s.content.Instantiate(s.rt.GetEngine(), "main.json");
    ASSERT_NE(main, nullptr) << s.content.ProblemText();
    EXPECT_TRUE(s.renderer.Settings().Fog);
    EXPECT_FLOAT_EQ(s.renderer.Settings().FogEnd, 50.0f);

    SceneObject* level = s.content.Instantiate(s.rt.GetEngine(), "level.json");
    ASSERT_NE(level, nullptr);
    const RenderSettings& now = s.renderer.Settings();
    EXPECT_EQ(now.Falloff, FogMode::Exponential);
    EXPECT_FLOAT_EQ(now.FogStart, 28.0f);
    EXPECT_FLOAT_EQ(now.FogDensity, 0.05f);
    EXPECT_NEAR(now.FogColor.b, 0xF3 / 255.0f, 1e-3f);
    ASSERT_NE(now.Skybox, nullptr);
    EXPECT_NEAR(now.Skybox->GetColor("_TopColor").b, 0xE0 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(now.Skybox->GetFloat("_Exponent"), 0.8f);

    // The level goes: the main scene's look is back; then that goes too: the renderer's own.
    s.rt.GetEngine().Destroy(*level);
    s.rt.Step();
    EXPECT_FLOAT_EQ(s.renderer.Settings().FogEnd, 50.0f);
    EXPECT_EQ(s.renderer.Settings().Falloff, FogMode::Linear);
    s.rt.GetEngine().Destroy(*main);
    s.rt.Step();
    EXPECT_EQ(s.renderer.Settings().Fog, before.Fog);
    EXPECT_EQ(s.renderer.Settings().Skybox, before.Skybox);
}

} // namespace
