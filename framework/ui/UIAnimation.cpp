#include "framework/ui/UIAnimation.h"

namespace Loomwork::Core::UI {

Platform::Tasks::Task<> UIAnimation::Play(Platform::Tasks::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    return {};
}

} // namespace Loomwork::Core::UI
