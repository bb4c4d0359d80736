#include "framework/ui/UIM.h"

#include "platform/core/Log.h"

namespace Loomwork::Core::UI {

void UIM::SetFadeColor(const Platform::Color& color) {
    UIManager* m = ManagersCore::Managers::Resolve<UIManager>();
    if (!m) {
        Platform::Log::Write(Platform::LogLevel::Error,
                             "[MUI]: Action failed. UI Manager is not initialized yet.");
        return;
    }
    m->SetFadeColor(color);
}

Platform::Tasks::Task<> UIM::Fade(float duration) {
    UIManager* m = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    if (m) co_await m->Fade(duration);
}

Platform::Tasks::Task<> UIM::FadeOut(float duration) {
    UIManager* m = co_await ManagersCore::Managers::ResolveAsync<UIManager>();
    if (m) co_await m->FadeOut(duration);
}

} // namespace Loomwork::Core::UI
