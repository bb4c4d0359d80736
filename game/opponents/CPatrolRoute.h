#pragma once
// A patrol route in a level: its children, in order, are the markers of the bot it names. Levels
// place bots from the enemy template, which cannot carry the level's markers itself.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"

namespace Ketch::Opponents {

class CPatrolRoute : public Loomwork::Core::MBWithLog {
public:
    Platform::Ref<Platform::SceneObject> Bot;

    static void Describe(Platform::Assets::Fields<CPatrolRoute>& f) { f.Field("Bot", &CPatrolRoute::Bot); }

    void OnCreate() override;
};

} // namespace Ketch::Opponents
