#include "platform/render/RenderTypes.h"

#include "platform/assets/EnumNames.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace Platform::Render {

static void Describe(Assets::EnumNames<CameraClear>& e) {
    e("Sky", CameraClear::Sky)("SolidColor", CameraClear::SolidColor);
}
static void Describe(Assets::EnumNames<MeshShape>& e) {
    e("None", MeshShape::None)("Box", MeshShape::Box)("Sphere", MeshShape::Sphere)("Capsule",
                                                                                   MeshShape::Capsule)(
        "Cylinder", MeshShape::Cylinder)("Plane", MeshShape::Plane)("Quad", MeshShape::Quad);
}
static void Describe(Assets::EnumNames<ParticleShape>& e) {
    e("Cone", ParticleShape::Cone)("Sphere", ParticleShape::Sphere)("Hemisphere", ParticleShape::Hemisphere);
}
static void Describe(Assets::EnumNames<SimulationSpace>& e) {
    e("Local", SimulationSpace::Local)("World", SimulationSpace::World);
}
static void Describe(Assets::EnumNames<FogMode>& e) {
    e("Linear", FogMode::Linear)("Exponential", FogMode::Exponential)("ExponentialSquared",
                                                                      FogMode::ExponentialSquared);
}

void MinMaxFloat::Describe(Assets::Fields<MinMaxFloat>& f) {
    f.Field("Min", &MinMaxFloat::Min).Field("Max", &MinMaxFloat::Max);
}
void MinMaxColor::Describe(Assets::Fields<MinMaxColor>& f) {
    f.Color("Min", &MinMaxColor::Min).Color("Max", &MinMaxColor::Max);
}
void ParticleBurst::Describe(Assets::Fields<ParticleBurst>& f) {
    f.Field("Time", &ParticleBurst::Time)
        .Field("Count", &ParticleBurst::Count, 0, kMaxParticleCount)
        .Field("Cycles", &ParticleBurst::Cycles, 1, 1000)
        .Field("Interval", &ParticleBurst::Interval);
}

/// The sprite's content fields (its image comes from code).
struct SpriteRendererFields {
    static void Describe(Assets::Fields<SpriteRenderer>& f) {
        f.Field("Size", &SpriteRenderer::Size)
            .Field("Pivot", &SpriteRenderer::Pivot)
            .Field("Billboard", &SpriteRenderer::Billboard)
            .Color("Color", &SpriteRenderer::_color);
    }
};

namespace {
using Assets::Fields;

void DescribeCamera(Fields<Camera>& f) {
    f.Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClip", &Camera::NearClip)
        .Field("FarClip", &Camera::FarClip)
        .Field("Clear", &Camera::Clear)
        .Color("BackgroundColor", &Camera::BackgroundColor)
        .Field("CullingMask", &Camera::CullingMask)
        .Field("Depth", &Camera::Depth);
}
void DescribeLight(Fields<Light>& f) {
    f.Color("LightColor", &Light::LightColor)
        .Field("Intensity", &Light::Intensity)
        .Color("AmbientColor", &Light::AmbientColor);
}
void DescribeMeshRenderer(Fields<MeshRenderer>& f) {
    f.Field("Mesh", &MeshRenderer::Shape)
        .Color("Color", &MeshRenderer::MaterialColor)
        .Field("Material", &MeshRenderer::SharedMaterialAsset)
        .Field("ReceivesBlobShadows", &MeshRenderer::ReceivesBlobShadows);
}
void DescribeParticles(Fields<ParticleSystem>& f) {
    f.Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("Drag", &ParticleSystem::Drag)
        .Field("MaxParticles", &ParticleSystem::MaxParticles, 0, kMaxParticleCount)
        .Field("SimulationSpace", &ParticleSystem::Space)
        .Field("UseUnscaledTime", &ParticleSystem::UseUnscaledTime)
        .Field("RateOverTime", &ParticleSystem::RateOverTime, 0.0f, float(kMaxParticleCount))
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("Shape", &ParticleSystem::Shape)
        .Field("ShapeAngle", &ParticleSystem::ShapeAngle)
        .Field("ShapeRadius", &ParticleSystem::ShapeRadius)
        .Field("EndSize", &ParticleSystem::EndSize)
        .Color("EndColor", &ParticleSystem::EndColor);
}
void DescribeBlobShadow(Fields<BlobShadow>& f) {
    f.Field("Radius", &BlobShadow::Radius)
        .Field("Opacity", &BlobShadow::Opacity)
        .Field("FadeHeight", &BlobShadow::FadeHeight)
        .Field("ProbeHeight", &BlobShadow::ProbeHeight);
}
void DescribeTrail(Fields<TrailRenderer>& f) {
    f.Field("Time", &TrailRenderer::Time)
        .Field("StartWidth", &TrailRenderer::StartWidth)
        .Field("EndWidth", &TrailRenderer::EndWidth)
        .Color("StartColor", &TrailRenderer::StartColor)
        .Color("EndColor", &TrailRenderer::EndColor)
        .Field("MinVertexDistance", &TrailRenderer::MinVertexDistance)
        .Field("Emitting", &TrailRenderer::Emitting)
        .Field("UseUnscaledTime", &TrailRenderer::UseUnscaledTime)
        .Field("MaxPoints", &TrailRenderer::MaxPoints);
}
void DescribeSceneSettings(Fields<SceneRenderSettings>& f) {
    f.Field("Fog", &SceneRenderSettings::Fog)
        .Field("FogMode", &SceneRenderSettings::Falloff)
        .Color("FogColor", &SceneRenderSettings::FogColor)
        .Field("FogStart", &SceneRenderSettings::FogStart)
        .Field("FogEnd", &SceneRenderSettings::FogEnd)
        .Field("FogDensity", &SceneRenderSettings::FogDensity)
        .Color("SkyTopColor", &SceneRenderSettings::SkyTopColor)
        .Color("SkyHorizonColor", &SceneRenderSettings::SkyHorizonColor)
        .Color("SkyBottomColor", &SceneRenderSettings::SkyBottomColor)
        .Field("SkyExponent", &SceneRenderSettings::SkyExponent);
}
} // namespace

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<Camera>(&DescribeCamera);
    registry.Add<Light>(&DescribeLight);
    registry.Add<MeshRenderer>(&DescribeMeshRenderer);
    registry.Add<ParticleSystem>(&DescribeParticles);
    registry.Add<BlobShadow>(&DescribeBlobShadow);
    registry.Add<SpriteRenderer>(&SpriteRendererFields::Describe);
    registry.Add<TrailRenderer>(&DescribeTrail);
    registry.Add<SceneRenderSettings>(&DescribeSceneSettings);
    registry.Add<MaterialAsset>();
}

} // namespace Platform::Render
