#include "platform/app/Host.h"

namespace Platform {

bool LimitReached(const Engine& engine, const RunLimits& limits) {
    auto& time = const_cast<Engine&>(engine).GetTime();
    if (limits.Frames && time.FrameCount() >= *limits.Frames) return true;
    if (limits.Seconds && time.UnscaledTotalTime() + 1e-9 >= *limits.Seconds) return true;
    return false;
}

int HeadlessHost::Run(Engine& engine, const RunLimits& limits,
                      const std::function<void(Engine&)>& afterFrame) {
    while (!engine.QuitRequested() && !LimitReached(engine, limits)) {
        engine.Frame(kFrameTime);
        if (afterFrame) afterFrame(engine);
    }
    return 0;
}

} // namespace Platform
