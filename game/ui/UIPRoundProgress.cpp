#include "game/ui/UIPRoundProgress.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MData.h"
#include "game/app/MGame.h"

#include <algorithm>
#include <string>

namespace Ketch::UI {

using namespace Platform;
using AppManagers::MData;
using Loomwork::Core::ManagersCore::Managers;

Tasks::Task<> UIPRoundProgress::OnCreation() {
    if (auto* text = _progressText.Get()) text->Object().SetActive(_withText);
    MData* data = co_await Managers::ResolveAsync<MData>();
    _data = data;
}

void UIPRoundProgress::OnShowBegin() {
    const int level = _data ? _data->Level.Value() : 0;
    if (auto* text = _currentLevelText.Get()) text->SetText(std::to_string(level + 1));
    if (auto* text = _nextLevelText.Get()) text->SetText(std::to_string(level + 2));
    // Taken at show time, not awaited: a scene without rounds shows an empty bar.
    if (auto* game = Managers::Resolve<AppManagers::MGame>())
        game->RoundProgress.Subscribe([this](float progress) { SetProgress(progress); })
            .AddTo(ShowtimeDisposables());
    else
        SetProgress(0.0f);
}

void UIPRoundProgress::SetProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f); // NaN stays NaN: treat it as empty
    if (!(progress >= 0.0f)) progress = 0.0f;
    if (auto* fill = _fillImage.Get()) fill->FillAmount = progress;
    const int percent = int(progress * 100.0f);
    if (_withText && percent != _shownPercent)
        if (auto* text = _progressText.Get()) {
            text->SetText(std::to_string(percent) + "%");
            _shownPercent = percent; // the text changes a hundred times a round, not every frame
        }
}

void UIPRoundProgress::Describe(Assets::Fields<UIPRoundProgress>& f) {
    f.Base<UIWindowDependentPanel>()
        .Field("_withText", &UIPRoundProgress::_withText)
        .Field("_fillImage", &UIPRoundProgress::_fillImage)
        .Field("_currentLevelText", &UIPRoundProgress::_currentLevelText)
        .Field("_nextLevelText", &UIPRoundProgress::_nextLevelText)
        .Field("_progressText", &UIPRoundProgress::_progressText);
}

} // namespace Ketch::UI
