#include "platform/device/WebDevice.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace Platform::Device {

namespace {
// clang-format off
EM_JS(int, KetchCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(void, KetchVibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });
EM_JS(int, KetchOpenTab, (const char* url), {
    try { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; } catch (e) { return 0; }
});
// Insets in CSS pixels: top, right, bottom, left, from the page's --safe-* properties.
EM_JS(double, KetchSafeInset, (int side), {
    const names = ["--safe-top", "--safe-right", "--safe-bottom", "--safe-left"];
    const v = parseFloat(getComputedStyle(document.documentElement).getPropertyValue(names[side]));
    return isFinite(v) ? v : 0;
});
// clang-format on

int HapticMilliseconds(HapticPreset preset) {
    switch (preset) {
    case HapticPreset::Selection:
        return 8;
    case HapticPreset::LightImpact:
        return 12;
    case HapticPreset::MediumImpact:
        return 20;
    case HapticPreset::HeavyImpact:
        return 35;
    case HapticPreset::Success:
        return 25;
    case HapticPreset::Warning:
        return 40;
    case HapticPreset::Failure:
        return 60;
    case HapticPreset::None:
        return 0;
    }
    return 0;
}
} // namespace

bool WebDevice::SupportsHaptics() const {
    return KetchCanVibrate() != 0;
}

void WebDevice::PlayHaptic(HapticPreset preset) {
    const int ms = HapticMilliseconds(preset);
    if (ms > 0 && SupportsHaptics()) KetchVibrate(ms);
}

void WebDevice::Vibrate(int milliseconds, int) {
    if (milliseconds > 0 && SupportsHaptics()) KetchVibrate(milliseconds);
}

OpenUrlResult WebDevice::OpenUrl(const std::string& url) {
    OpenUrlResult check = CheckOpenableUrl(url);
    if (!check.Ok) {
        Log::Warning(check.Error);
        return check;
    }
    Trace::Write({{"type", "device"}, {"event", "open_url"}, {"url", url}});
    if (KetchOpenTab(url.c_str()) == 0) return {false, "the browser blocked opening '" + url + "'"};
    return {true, {}};
}

ScreenRect WebDevice::Screen() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    return {0, 0, float(w), float(h)};
}

ScreenRect WebDevice::SafeArea() const {
    const ScreenRect screen = Screen();
    const float ratio = float(emscripten_get_device_pixel_ratio());
    const float top = float(KetchSafeInset(0)) * ratio, right = float(KetchSafeInset(1)) * ratio;
    const float bottom = float(KetchSafeInset(2)) * ratio, left = float(KetchSafeInset(3)) * ratio;
    return {left, bottom, std::max(screen.Width - left - right, 0.0f),
            std::max(screen.Height - top - bottom, 0.0f)};
}

} // namespace Platform::Device
