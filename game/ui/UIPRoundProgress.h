#pragma once
// A progress bar between the current and the next level number, with an optional percentage;
// while shown it follows the round's progress (MGame.RoundProgress).

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"

namespace Ketch::AppManagers {
class MData;
}

namespace Ketch::UI {

class UIPRoundProgress : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    /// Clamped to 0..1; the percentage is truncated (0.999 reads 99%).
    void SetProgress(float progress);

    static void Describe(Platform::Assets::Fields<UIPRoundProgress>& f);

protected:
    Platform::Tasks::Task<> OnCreation() override;
    void OnShowBegin() override;

private:
    friend struct UIAuthoring;
    bool _withText = true;
    int _shownPercent = -1;
    Platform::Ref<Platform::UI::Image> _fillImage;
    Platform::Ref<Platform::UI::Text> _currentLevelText, _nextLevelText, _progressText;
    AppManagers::MData* _data = nullptr;
};

} // namespace Ketch::UI
