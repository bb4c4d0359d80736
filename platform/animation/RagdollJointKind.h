#pragma once
// How a ragdoll body hangs on its parent body.

#include "platform/assets/EnumNames.h"

namespace Platform::Animation {

enum class RagdollJointKind {
    /// Bends about one axis within a range (knees, elbows).
    Hinge = 0,
    /// Swings within a cone around an axis and twists about it within a limit (hips, shoulders,
    /// spine, neck).
    Cone = 1,
};

inline void Describe(Assets::EnumNames<RagdollJointKind>& e) {
    e("Hinge", RagdollJointKind::Hinge)("Cone", RagdollJointKind::Cone);
}

} // namespace Platform::Animation
