#include "platform/camera/CameraTypes.h"

#include "platform/assets/EnumNames.h"
#include "platform/assets/References.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/CameraTargetGroup.h"
#include "platform/camera/VirtualCamera.h"

namespace Platform::Camera {

static void Describe(Assets::EnumNames<BlendStyle>& e) {
    e("Cut", BlendStyle::Cut)("EaseInOut", BlendStyle::EaseInOut)("Linear", BlendStyle::Linear);
}

static void Describe(Assets::EnumNames<FollowBinding>& e) {
    e("WorldSpace", FollowBinding::WorldSpace)("LockToTargetWithWorldUp",
                                               FollowBinding::LockToTargetWithWorldUp);
}

void BlendDefinition::Describe(Assets::Fields<BlendDefinition>& f) {
    f.Field("Style", &BlendDefinition::Style).Field("Time", &BlendDefinition::Time);
}

void CameraBrain::CustomBlend::Describe(Assets::Fields<CustomBlend>& f) {
    f.Field("From", &CustomBlend::From).Field("To", &CustomBlend::To).Field("Blend", &CustomBlend::Blend);
}

void CameraTargetGroup::Target::Describe(Assets::Fields<Target>& f) {
    f.Field("Object", &Target::Object).Field("Weight", &Target::Weight).Field("Radius", &Target::Radius);
}

namespace {
using Assets::Fields;

void DescribeVirtualCamera(Fields<VirtualCamera>& f) {
    f.Field("Priority", &VirtualCamera::Priority)
        .Field("FieldOfView", &VirtualCamera::FieldOfView)
        .Field("Follow", &VirtualCamera::Follow)
        .Field("Binding", &VirtualCamera::Binding)
        .Field("FollowOffset", &VirtualCamera::FollowOffset)
        .Field("PositionDamping", &VirtualCamera::PositionDamping)
        .Field("YawDamping", &VirtualCamera::YawDamping)
        .Field("LookAt", &VirtualCamera::LookAt)
        .Field("LookAtOffset", &VirtualCamera::LookAtOffset)
        .Field("LookAtOffsetFollowsHeading", &VirtualCamera::LookAtOffsetFollowsHeading)
        .Field("AimDamping", &VirtualCamera::AimDamping);
}
void DescribeCameraBrain(Fields<CameraBrain>& f) {
    f.Field("DefaultBlend", &CameraBrain::DefaultBlend).Field("CustomBlends", &CameraBrain::CustomBlends);
}
void DescribeCameraTargetGroup(Fields<CameraTargetGroup>& f) {
    f.Field("Targets", &CameraTargetGroup::Targets);
}
void DescribeCameraImpulseSource(Fields<CameraImpulseSource>& f) {
    f.Field("Amplitude", &CameraImpulseSource::Amplitude)
        .Field("Duration", &CameraImpulseSource::Duration)
        .Field("Frequency", &CameraImpulseSource::Frequency);
}
} // namespace

void RegisterTypes(Assets::TypeRegistry& registry) {
    registry.Add<VirtualCamera>(&DescribeVirtualCamera);
    registry.Add<CameraBrain>(&DescribeCameraBrain);
    registry.Add<CameraTargetGroup>(&DescribeCameraTargetGroup);
    registry.Add<CameraImpulseSource>(&DescribeCameraImpulseSource);
}

} // namespace Platform::Camera
