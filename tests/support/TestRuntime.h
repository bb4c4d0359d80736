#pragma once
// A headless engine for tests: build a scene in code, step frames or seconds on the virtual
// clock (1/60 s per frame), change the time scale and read the captured log.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <string_view>

namespace Platform::Testing {

class TestRuntime {
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    TestRuntime();
    ~TestRuntime();

    Engine& GetEngine() { return _engine; }
    Time& GetTime() { return _engine.GetTime(); }
    SceneObject& Create(std::string name, Transform* parent = nullptr) {
        return _engine.CreateObject(std::move(name), parent);
    }

    /// Runs n frames of kFrameTime (or a custom real frame time).
    void Step(int frames = 1, float frameTime = kFrameTime);
    /// Runs frames until `seconds` of unscaled time have passed.
    void StepSeconds(double seconds, float frameTime = kFrameTime);
    void SetTimeScale(float scale) { _engine.GetTime().SetTimeScale(scale); }
    /// Queues a pointer event for the next frame (pixels, origin bottom-left).
    void Pointer(PointerInput::Type type, Vec2 position, int id = 0) {
        _engine.GetInput().PushPointer({type, id, position});
    }
    void PressKey(Key key) { _engine.GetInput().PushKey(key); }
    /// Down, then up at the same place, one frame each.
    void Tap(Vec2 position) {
        Pointer(PointerInput::Type::Down, position);
        Step();
        Pointer(PointerInput::Type::Up, position);
        Step();
    }

    const std::vector<LogEntry>& LogLines() const { return Log::Captured(); }
    size_t Errors(std::string_view fragment = {}) const {
        return Log::CountCaptured(LogLevel::Error, fragment);
    }
    size_t Warnings(std::string_view fragment = {}) const {
        return Log::CountCaptured(LogLevel::Warning, fragment);
    }
    size_t Infos(std::string_view fragment = {}) const {
        return Log::CountCaptured(LogLevel::Info, fragment);
    }
    void ClearLog() { Log::ClearCaptured(); }
    /// Every captured line, one per line, for failure messages.
    std::string LogText() const;

private:
    Engine _engine;
};

} // namespace Platform::Testing
