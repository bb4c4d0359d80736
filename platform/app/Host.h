#pragma once
// A host drives the engine: it owns the frame pacing and, for a window, the platform events.
// The headless host advances a virtual clock by exactly 1/60 s per frame without sleeping.

#include "platform/core/Engine.h"

#include <cstdint>
#include <functional>
#include <optional>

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
};

class HeadlessHost final : public Host {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    int Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) override;
};

/// True when a run with these limits should stop now.
bool LimitReached(const Engine& engine, const RunLimits& limits);

} // namespace Platform
