#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Render;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGlow{0.2f, 0.1f, 0, 1};

TEST(MaterialTest, ShaderDefaultsAndUnknownProperties) {
    Material m(Shader::Lit());
    EXPECT_EQ(m.GetColor("_MainColor"), Color(1.0f));
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
    EXPECT_FALSE(m.HasColor("_NoSuchColor"));
    EXPECT_EQ(m.GetColor("_NoSuchColor"), Color(0.0f));
    EXPECT_EQ(m.GetFloat("_NoSuchFloat"), 0.0f);
    m.SetFloat("_Wobble", 2.5f); // any float by name
    EXPECT_TRUE(m.HasFloat("_Wobble"));
    EXPECT_EQ(m.GetFloat("_Wobble"), 2.5f);
    EXPECT_EQ(Material::PropertyToId("_Wobble"), Material::PropertyToId("_Wobble"));
    EXPECT_EQ(Shader::Find("Particles/Additive"), &Shader::ParticlesAdditive());
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
}

TEST(MaterialTest, CopiesAreIndependent) {
    auto original = Material::Create(Shader::Lit(), "Wall", kRed);
    original->SetFloat("_Specular", 0.4f);
    auto copy = original->Clone();
    EXPECT_NE(copy->Id(), original->Id());
    EXPECT_EQ(copy->GetColor("_MainColor"), kRed);
    EXPECT_EQ(copy->GetFloat("_Specular"), 0.4f);

    copy->SetColor("_MainColor", kBlue);
    copy->SetFloat("_Specular", 0.9f);
    copy->SetShader(Shader::Unlit());
    EXPECT_EQ(original->GetColor("_MainColor"), kRed);
    EXPECT_EQ(original->GetFloat("_Specular"), 0.4f);
    EXPECT_EQ(&original->GetShader(), &Shader::Lit());

    original->SetColor("_EmissionColor", kGlow);
    EXPECT_NE(copy->GetColor("_EmissionColor"), kGlow);
}

TEST(MaterialTest, ShaderSwapKeepsPropertiesAndAddsTheNewShadersDefaults) {
    Material m(Shader::Unlit());
    m.SetColor("_MainColor", kRed);
    m.SetFloat("_Custom", 3.0f);
    EXPECT_FALSE(m.HasFloat("_Specular"));
    const uint32_t before = m.Version();
    m.SetShader(Shader::Lit());
    EXPECT_GT(m.Version(), before);
    EXPECT_EQ(m.GetColor("_MainColor"), kRed); // kept, not reset to the Lit default
    EXPECT_EQ(m.GetFloat("_Custom"), 3.0f);
    EXPECT_TRUE(m.HasFloat("_Specular")); // Lit reads it
    m.SetShader(Shader::Unlit());
    EXPECT_EQ(m.GetColor("_MainColor"), kRed);
    EXPECT_TRUE(m.HasFloat("_Specular")); // properties are never dropped by a swap
}

TEST(MaterialTest, SaveApplyVariantRestore) {
    // A colour scheme's round trip: save a full copy, take a variant's shader and properties,
    // then restore the saved shader and properties.
    auto target = Material::Create(Shader::Lit(), "Ground", kRed);
    target->SetFloat("_Specular", 0.2f);
    auto variant = Material::Create(Shader::Unlit(), "Variant", kBlue);
    variant->SetColor("_EmissionColor", kGlow);

    const Shader& savedShader = target->GetShader();
    auto saved = target->Clone();

    target->SetShader(variant->GetShader());
    target->CopyPropertiesFrom(*variant);
    EXPECT_EQ(&target->GetShader(), &Shader::Unlit());
    EXPECT_EQ(target->GetColor("_MainColor"), kBlue);
    EXPECT_EQ(target->GetColor("_EmissionColor"), kGlow);
    EXPECT_FALSE(target->HasFloat("_Specular")); // the variant has none, Unlit reads none

    variant->SetColor("_MainColor", kGlow); // the target holds values, not a link
    EXPECT_EQ(target->GetColor("_MainColor"), kBlue);

    target->SetShader(savedShader);
    target->CopyPropertiesFrom(*saved);
    EXPECT_EQ(&target->GetShader(), &Shader::Lit());
    EXPECT_EQ(target->GetColor("_MainColor"), kRed);
    EXPECT_EQ(target->GetColor("_EmissionColor"), Color(0, 0, 0, 1));
    EXPECT_EQ(target->GetFloat("_Specular"), 0.2f);
}

TEST(MaterialTest, SharedMaterialChangesEveryUserAndAnInstanceBreaksAway) {
    Testing::TestRuntime rt;
    auto shared = Material::Create(Shader::Lit(), "Enemy", kRed);
    auto& a = rt.Create("A").AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Box), shared);
    auto& b = rt.Create("B").AddComponent<MeshRenderer>(Mesh::Shared(Primitive::Box), shared);
    shared->SetColor("_MainColor", kBlue);
    EXPECT_EQ(a.GetMaterial()->GetColor("_MainColor"), kBlue);

    Material& own = b.MaterialInstance();
    EXPECT_EQ(&own, &b.MaterialInstance()); // made once
    own.SetColor("_MainColor", kGlow);
    EXPECT_EQ(shared->GetColor("_MainColor"), kBlue);
    EXPECT_EQ(a.GetMaterial(), shared);
    EXPECT_NE(b.GetMaterial(), shared);
}

} // namespace
