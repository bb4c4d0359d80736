#pragma once
// A host drives the engine: it owns the frame pacing and, for a window, the platform events.
// The headless host advances a virtual clock by exactly 1/60 s per frame without sleeping; the
// window host (WindowHost.h) runs on the real clock at the engine's target frame rate.

#include "platform/core/Engine.h"

#include <cstdint>
#include <functional>
#include <optional>

struct GLFWwindow;

namespace Platform {

struct RunLimits {
    std::optional<uint64_t> Frames; // stop after this many frames
    std::optional<double> Seconds;  // stop after this much unscaled time
};

class Host {
public:
    virtual ~Host() = default;
    /// Runs frames until the engine quits or a limit is reached. `afterFrame` runs after each frame.
    virtual int Run(Engine& engine, const RunLimits& limits,
                    const std::function<void(Engine&)>& afterFrame) = 0;
    /// Pixels of the drawing surface. Hosts push their pointer and key events into the engine's
    /// Input (positions in these pixels, origin bottom-left) and keep its screen size current.
    virtual IVec2 FramebufferSize() const = 0;
    /// The window the developer overlay draws into; null where there is none (headless).
    virtual GLFWwindow* NativeWindow() const { return nullptr; }
};

class HeadlessHost final : public Host {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    /// `surface` is the size a headless run pretends to draw at (cameras' pixel size).
    explicit HeadlessHost(IVec2 surface = {540, 960}) : _surface(surface) {}
    int Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) override;
    IVec2 FramebufferSize() const override { return _surface; }

private:
    IVec2 _surface;
};

/// True when a run with these limits should stop now.
bool LimitReached(const Engine& engine, const RunLimits& limits);

} // namespace Platform
