#include "platform/render/RenderTypes.h"

#include "platform/assets/EnumNames.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace Platform::Render {

static void Describe(Assets::EnumNames<CameraClear>& e) {
    e("Sky", CameraClear::Sky)("SolidColor", CameraClear::SolidColor);
}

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
} // namespace

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<Camera>(&DescribeCamera);
    registry.Add<Light>(&DescribeLight);
}

} // namespace Platform::Render
