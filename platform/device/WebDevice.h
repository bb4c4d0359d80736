#pragma once
// The browser's device services: vibration through the page's Vibration API where the browser has
// it, addresses opened in a new tab, and the safe area the page reads from CSS
// env(safe-area-inset-*) (the notch and the home bar), in canvas pixels. Web build only.

#include "platform/device/DeviceServices.h"

namespace Platform::Device {

class WebDevice final : public DeviceServices {
public:
    explicit WebDevice(std::string packageId) : _packageId(std::move(packageId)) {}

    bool SupportsHaptics() const override;
    void PlayHaptic(HapticPreset preset) override;
    void Vibrate(int milliseconds, int amplitude) override;
    OpenUrlResult OpenUrl(const std::string& url) override;
    ScreenRect SafeArea() const override;
    ScreenRect Screen() const override;
    std::string PackageId() const override { return _packageId; }

private:
    std::string _packageId;
};

} // namespace Platform::Device
