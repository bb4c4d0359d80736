#pragma once
// The core rules of the game: the player's character and how the shot jump starts and shoots.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"

namespace Ketch::Configs {

class CoreConfig : public Platform::Assets::ConfigAsset {
public:
    /// The player's character, made for every level load; empty: levels load without a player.
    Platform::Assets::TemplateRef<> PlayerTemplate;
    /// True: the player starts the shot jump by input (and the tutorial teaches it); false: it
    /// starts by itself in a jump zone.
    bool ManualJump = true;
    /// True: taps while aiming only mark targets, shot at when aiming ends; false: each tap fires.
    bool ShotOnJumpEnd = true;

    static void Describe(Platform::Assets::Fields<CoreConfig>& f) {
        f.Field("PlayerTemplate", &CoreConfig::PlayerTemplate)
            .Field("ManualJump", &CoreConfig::ManualJump)
            .Field("ShotOnJumpEnd", &CoreConfig::ShotOnJumpEnd);
    }
};

} // namespace Ketch::Configs
