#include "framework/core/PersistAcrossScenes.h"

#include "platform/core/Engine.h"

namespace Loomwork::Core {

void PersistAcrossScenes::OnCreate() {
    Platform::SceneObject& root = GetTransform().Root().Object();
    Object().GetEngine().MakePersistent(root);
}

} // namespace Loomwork::Core
