#pragma once
// Camera rig settings: the follow camera's yaw damping, blended by how far the stick turns.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"

namespace Ketch::Configs {

class CameraConfig : public Platform::Assets::ConfigAsset {
public:
    /// Yaw damping (seconds to catch up) while the character moves, at blend factor 0 and 1.
    float MinLawDamping = 0.0f;
    float MaxLawDamping = 0.0f;
    /// Yaw damping while the character stands.
    float NotMovingDamping = 0.0f;

    static void Describe(Platform::Assets::Fields<CameraConfig>& f) {
        f.Field("MinLawDamping", &CameraConfig::MinLawDamping)
            .Field("MaxLawDamping", &CameraConfig::MaxLawDamping)
            .Field("NotMovingDamping", &CameraConfig::NotMovingDamping);
    }
};

} // namespace Ketch::Configs
