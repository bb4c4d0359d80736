#include "game/jump/JumpSounds.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MSound.h"

#include <iterator>

namespace Ketch::Systems {

namespace {
struct SoundSpec {
    const char* Clip;
    float Volume;
};
constexpr SoundSpec kSounds[] = {{"whoosh", 0.7f}, {"timeslow", 0.6f}, {"tick", 0.55f}, {"fastshot", 0.5f}};
static_assert(std::size(kSounds) == size_t(JumpSounds::Kind::Count));
} // namespace

void JumpSounds::Play(Kind kind) {
    auto* sound = Loomwork::Core::ManagersCore::Managers::Resolve<AppManagers::MSound>();
    if (!sound) return;
    const SoundSpec& spec = kSounds[size_t(kind)];
    Platform::Audio::ClipPtr& clip = _clips[size_t(kind)];
    if (!clip) clip = Platform::Audio::MakeProceduralClip(spec.Clip);
    if (clip) sound->PlaySound(clip, spec.Volume);
}

} // namespace Ketch::Systems
