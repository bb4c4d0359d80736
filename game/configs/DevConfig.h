#pragma once
// Developer switches.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"

namespace Ketch::Configs {

class DevConfig : public Platform::Assets::ConfigAsset {
public:
    /// Start-up makes the debug options panel when set; otherwise release builds switch off
    /// multi-touch and the log output.
    bool EnableDevPanel = false;
    /// Kept in the asset; nothing reads them yet.
    bool SkipTutorial = false;
    bool DisableAds = false;

    static void Describe(Platform::Assets::Fields<DevConfig>& f) {
        f.Field("EnableDevPanel", &DevConfig::EnableDevPanel)
            .Field("SkipTutorial", &DevConfig::SkipTutorial)
            .Field("DisableAds", &DevConfig::DisableAds);
    }
};

} // namespace Ketch::Configs
