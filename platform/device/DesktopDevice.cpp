#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/device/DeviceServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

extern char** environ;

namespace Platform::Device {

OpenUrlResult CheckOpenableUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0 || url.size() <= 8)
        return {false, "refusing to open '" + url + "': not an https address"};
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f)
            return {false, "refusing to open '" + url + "': it contains spaces or control characters"};
    return {true, {}};
}

DesktopDevice::DesktopDevice(bool headless, std::string packageId, int screenWidth, int screenHeight)
    : _headless(headless), _packageId(std::move(packageId)), _width(screenWidth),
      _height(screenHeight), _safeArea{0, 0, float(screenWidth), float(screenHeight)} {}

void DesktopDevice::SetScreenSize(int width, int height) {
    _width = width;
    _height = height;
    if (!_customSafeArea) _safeArea = {0, 0, float(width), float(height)};
}

// The lines are formatted on the stack: a hit in play vibrates, and must not allocate for it.
void DesktopDevice::PlayHaptic(HapticPreset preset) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "Haptic %d (no vibration on this device)", int(preset));
    Log::Info(std::string_view(line, size_t(std::clamp(n, 0, int(sizeof line) - 1))));
}

void DesktopDevice::Vibrate(int milliseconds, int amplitude) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "Vibrate %d ms at %d (no vibration on this device)",
                                milliseconds, amplitude);
    Log::Info(std::string_view(line, size_t(std::clamp(n, 0, int(sizeof line) - 1))));
}

OpenUrlResult DesktopDevice::OpenUrl(const std::string& url) {
    OpenUrlResult check = CheckOpenableUrl(url);
    if (!check.Ok) return check;
    if (Trace::IsOpen()) Trace::Write({{"type", "device"}, {"event", "open_url"}, {"url", url}});
    if (_headless) {
        Log::Info("Open address " + url);
        return {true, {}};
    }
    // The address is one argument of the opener; no shell ever sees it.
    std::string program = _opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return {false, "could not start '" + program + "': " + std::strerror(rc)};
    // The opener returns quickly; reap it so no zombie is left behind.
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {false, "'" + program + "' could not open " + url};
    return {true, {}};
}

} // namespace Platform::Device
