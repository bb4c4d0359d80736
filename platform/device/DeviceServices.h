#pragma once
// Services of the device the game runs on: vibration and haptics, opening an address in the
// system's browser or store, the screen's safe area, the package id. One backend per host; the
// engine holds the current one as a service (Engine::Service<DeviceServices>()).

#include <string>

namespace Platform::Device {

/// Haptic presets, numbered as game data stores them.
enum class HapticPreset {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7
};

/// A rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    float X = 0, Y = 0, Width = 0, Height = 0;
};

struct OpenUrlResult {
    bool Ok = false;
    std::string Error; // why it failed, when it did
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;

    virtual bool SupportsHaptics() const = 0;
    virtual void PlayHaptic(HapticPreset preset) = 0;
    /// A plain vibration; amplitude on the device's scale (1..255).
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
    /// Opens an https address outside the game. Other schemes are refused.
    virtual OpenUrlResult OpenUrl(const std::string& url) = 0;
    virtual ScreenRect SafeArea() const = 0;
    virtual ScreenRect Screen() const = 0;
    virtual std::string PackageId() const = 0;
};

/// The checks every backend applies before opening an address.
OpenUrlResult CheckOpenableUrl(const std::string& url);

/// Desktop and headless backend. Vibrations are logged no-ops. Opening an address spawns the
/// desktop's opener with an argument vector (no shell) in a window; headless runs only log and
/// trace it.
class DesktopDevice final : public DeviceServices {
public:
    DesktopDevice(bool headless, std::string packageId, int screenWidth, int screenHeight);

    bool SupportsHaptics() const override { return false; }
    void PlayHaptic(HapticPreset preset) override;
    void Vibrate(int milliseconds, int amplitude) override;
    OpenUrlResult OpenUrl(const std::string& url) override;
    ScreenRect SafeArea() const override { return _safeArea; }
    ScreenRect Screen() const override { return {0, 0, float(_width), float(_height)}; }
    std::string PackageId() const override { return _packageId; }

    /// The window size changed (the safe area follows the whole screen unless set).
    void SetScreenSize(int width, int height);
    /// Simulates a notched phone, for testing layouts.
    void SetSafeArea(const ScreenRect& area) {
        _safeArea = area;
        _customSafeArea = true;
    }
    /// The opener program (default "xdg-open").
    void SetOpener(std::string program) { _opener = std::move(program); }

private:
    bool _headless;
    std::string _packageId;
    int _width, _height;
    ScreenRect _safeArea;
    bool _customSafeArea = false;
    std::string _opener = "xdg-open";
};

} // namespace Platform::Device
