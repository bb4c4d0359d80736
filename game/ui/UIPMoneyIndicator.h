#pragma once
// Shows the player's money while shown. A rise counts up (after a short wait, while the paid
// coins fly in) and the counter pops; any other change shows at once.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UIPMoneyIndicator : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    /// Where the coin icon sits, in root canvas units; false when the panel has no icon.
    bool CoinCentre(Platform::Vec2& out) const;

    static void Describe(Platform::Assets::Fields<UIPMoneyIndicator>& f);

protected:
    void OnShowBegin() override;

private:
    friend struct UIAuthoring;
    Platform::Tasks::Task<> Bind();
    void ShowValue(float value);

    Platform::Ref<Platform::UI::Text> _currentMoneyText;
    Platform::Ref<Platform::UI::RectTransform> _coin;
    Platform::Ref<Platform::SceneObject> _popTarget;
    float _countUpDelay = 0.45f;   // real seconds before a rise starts counting
    float _countUpDuration = 0.8f; // real seconds to count it up
    float _shown = 0.0f;
    float _from = 0.0f, _target = 0.0f, _elapsed = 0.0f;
    bool _counting = false;
};

} // namespace Ketch::UI
