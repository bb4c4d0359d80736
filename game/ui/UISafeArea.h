#pragma once
// Fits its rectangle to the device's safe area (clear of notches and rounded corners): anchors
// at the safe area's fractions of the screen. Children laid out inside it stay readable. It fits
// again when the screen or the safe area changes (a desktop window resized).

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/device/DeviceServices.h"
#include "platform/ui/RectTransform.h"

namespace Ketch::UI {

class UISafeArea : public Loomwork::Core::MBWithLog {
public:
    /// Anchors the rectangle at `safe` within `screen` (pixels, origin bottom-left).
    void Apply(const Platform::Device::ScreenRect& safe, const Platform::Device::ScreenRect& screen);

    void OnCreate() override;
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<UISafeArea>&) {}

private:
    /// The device's safe area and screen; the whole input screen without a device service.
    void Read(Platform::Device::ScreenRect& safe, Platform::Device::ScreenRect& screen) const;

    Platform::Ref<Platform::UI::RectTransform> _panel;
    Platform::Device::ScreenRect _safeAreaRect;
    Platform::Device::ScreenRect _screenRect;
};

} // namespace Ketch::UI
