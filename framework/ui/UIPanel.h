#pragma once
// Overlays shown on top of windows. The kinds differ only in how the UI manager treats them:
// window-dependent panels are hidden when a window opens that does not list them (and when the
// last window closes); self-dependent and pop-up panels are shown and hidden only on request,
// pop-ups in their own group above the others.

#include "framework/ui/UIEntity.h"

namespace Loomwork::Core::UI {

class UIPanel : public UIEntity {
public:
    static void Describe(Platform::Assets::Fields<UIPanel>& f) { f.Base<UIEntity>(); }

protected:
    UIPanel() = default;
    const char* TraceKind() const override { return "panel"; }
};

class UIWindowDependentPanel : public UIPanel {
public:
    static void Describe(Platform::Assets::Fields<UIWindowDependentPanel>& f) { f.Base<UIPanel>(); }

protected:
    UIWindowDependentPanel() = default;
};

class UISelfDependentPanel : public UIPanel {
public:
    static void Describe(Platform::Assets::Fields<UISelfDependentPanel>& f) { f.Base<UIPanel>(); }

protected:
    UISelfDependentPanel() = default;
};

class UIPopUpPanel : public UIPanel {
public:
    static void Describe(Platform::Assets::Fields<UIPopUpPanel>& f) { f.Base<UIPanel>(); }

protected:
    UIPopUpPanel() = default;
};

} // namespace Loomwork::Core::UI
