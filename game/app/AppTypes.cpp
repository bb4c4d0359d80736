#include "game/app/AppTypes.h"

#include "game/app/AppCore.h"
#include "game/app/AppLoader.h"
#include "game/app/AppParameters.h"
#include "game/app/ConstantLookAtCamera.h"
#include "game/app/DebugOptions.h"
#include "game/app/ESPlayerCamHelper.h"
#include "game/app/MAds.h"
#include "game/app/MAnalytics.h"
#include "game/app/MCamera.h"
#include "game/app/MColorSchemes.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MDynamicDifficulty.h"
#include "game/app/MGame.h"
#include "game/app/MSound.h"
#include "game/app/MWorld.h"
#include "game/app/STempRoundEnd.h"
#include "game/app/ShowRateUsOperation.h"
#include "platform/audio/AudioSource.h"

namespace Ketch::AppManagers {

namespace {
void DescribeAudioSource(Platform::Assets::Fields<Platform::Audio::AudioSource>& f) {
    f.Field("Loop", &Platform::Audio::AudioSource::Loop)
        .Field("PlayOnActivate", &Platform::Audio::AudioSource::PlayOnActivate);
}
} // namespace

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    // The platform's audio source, which the sound manager's scene objects carry.
    registry.Add<Platform::Audio::AudioSource>(&DescribeAudioSource);
    registry.Add<MConfig>();
    registry.Add<MData>();
    registry.Add<MAds>();
    registry.Add<AdsNetworkController>();
    registry.Add<ShowRateUsOperation>();
    registry.Add<Systems::STempRoundEnd>();
    registry.Add<MWorld>();
    registry.Add<LevelData>();
    registry.Add<OnLevelLoadedOperation>();
    registry.Add<MGame>();
    registry.Add<OnGameplayStartOperation>();
    registry.Add<OnGameplayFinishOperation>();
    registry.Add<OnPlayerWinOperation>();
    registry.Add<OnPlayerDeathOperation>();
    registry.Add<MSound>();
    registry.Add<MVibrations>();
    registry.Add<AppParameters>();
    registry.Add<AppCore>();
    registry.Add<AppLoader>();
    registry.Add<PreloadOperation>();
    registry.Add<OpenMainMenuOperation>();
    registry.Add<MCamera>();
    registry.Add<Systems::ESPlayerCamHelper>();
    registry.Add<ConstantLookAtCamera>();
    registry.Add<MDynamicDifficulty>();
    registry.Add<MColorSchemes>();
    registry.Add<MAnalytics>();
    // The debug options join the overlay's registry when the app starts; the panel opens only in
    // builds with the developer panel switched on.
    DebugOptions::OnStartup();
}

} // namespace Ketch::AppManagers
