#pragma once
// Shows the player's money, following every change while shown.

#include "framework/ui/UIPanel.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"

namespace Ketch::UI {

class UIPMoneyIndicator : public Loomwork::Core::UI::UIWindowDependentPanel {
public:
    static void Describe(Platform::Assets::Fields<UIPMoneyIndicator>& f);

protected:
    void OnShowBegin() override;

private:
    friend struct UIAuthoring;
    Platform::Tasks::Task<> Bind();
    Platform::Ref<Platform::UI::Text> _currentMoneyText;
};

} // namespace Ketch::UI
