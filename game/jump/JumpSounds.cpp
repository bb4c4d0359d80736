#include "game/jump/JumpSounds.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MSound.h"

#include <iterator>

namespace Ketch::Systems {

namespace {
struct JumpSound {
    const char* Clip;
    float Volume;
};
constexpr JumpSound kSounds[] = {{"whoosh", 0.7f}, {"timeslow", 0.6f}, {"tick", 0.55f}, {"fastshot", 0.5f}};
static_assert(std::size(kSounds) == size_t(JumpSounds::Kind::Count));
} // namespace

void JumpSounds::Prepare() {
    for (size_t i = 0; i < _clips.size(); ++i)
        if (!_clips[i]) _clips[i] = Platform::Audio::MakeProceduralClip(kSounds[i].Clip);
}

void JumpSounds::Play(Kind kind) {
    auto* mSound = Loomwork::Core::ManagersCore::Managers::Resolve<AppManagers::MSound>();
    if (!mSound) return;
    const JumpSound& sound = kSounds[size_t(kind)];
    Platform::Audio::ClipPtr& clip = _clips[size_t(kind)];
    if (!clip) clip = Platform::Audio::MakeProceduralClip(sound.Clip);
    if (clip) mSound->PlaySound(clip, sound.Volume);
}

} // namespace Ketch::Systems
