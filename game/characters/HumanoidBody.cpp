/*
 * Exposes the body's settings to content and turns them into builder options once, keeping the
 * built character for later callers. Settings must be in place before the first build, as later
 * changes are not read again here.
 */
#include "game/characters/HumanoidBody.h"

#include "platform/animation/AnimatorController.h"
#include "platform/assets/EnumNames.h"
#include "platform/render/BlobShadow.h"

namespace Ketch::Characters {

static void Describe(Assets::EnumNames<HumanoidTeam>& e) {
    e("Player", HumanoidTeam::Player)("Enemy", HumanoidTeam::Enemy);
}

void HumanoidBody::Describe(Assets::Fields<HumanoidBody>& f) {
    f.Field("Team", &HumanoidBody::Team)
        .Field("Controller", &HumanoidBody::Controller)
        .Field("Ragdoll", &HumanoidBody::Ragdoll)
        .Field("Dressed", &HumanoidBody::Dressed);
}

void HumanoidBody::OnCreate() {
    // The root doubles as the "already built" mark: Build() may have run this before the regular
    // creation call, and a second pass would build another "Model".
    if (_character.Root) return;
    HumanoidOptions options;
    options.Name = "Model";
    options.Colors = Team == HumanoidTeam::Enemy ? HumanoidColors::Enemy() : HumanoidColors{};
    if (Controller) options.Controller = Controller->Controller();
    if (Dressed) options.Dress = HumanoidBuilder::MeshDress();
    options.Ragdoll = Ragdoll;
    _character = HumanoidBuilder::Build(Object().GetEngine(), options, &Object().GetTransform());
    // The builder's options carry no layer, so the owner's is applied to the model's root
    // afterwards.
    _character.Root->SetLayer(Object().Layer());
    // A shadow of the object's own stands in for the one the dress gives the hips.
    if (Object().GetComponent<Render::BlobShadow>())
        if (Transform* hips = _character.Bone(HumanoidSkeleton::kHips))
            if (auto* hipsShadow = hips->Object().GetComponent<Render::BlobShadow>())
                hipsShadow->SetEnabled(false);
}

} // namespace Ketch::Characters
