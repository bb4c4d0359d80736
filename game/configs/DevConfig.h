#pragma once
// Developer switches.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"

namespace Ketch::Configs {

class DevConfig : public Platform::Assets::ConfigAsset {
public:
    /// Set: start-up (once the app is initialised) opens the debug options panel to the overlay
    /// (F1, or a three-finger tap). Unset: release builds take one finger at a time and write no
    /// log to the console; debug builds change nothing.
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
