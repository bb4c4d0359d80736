#include "tests/support/TestRuntime.h"

#include <cstdlib>

namespace Platform::Testing {

TestRuntime::TestRuntime() {
    Log::SetConsoleEnabled(std::getenv("KETCH_TEST_LOG") != nullptr);
    Log::StartCapture();
}

TestRuntime::~TestRuntime() {
    _engine.Shutdown();
    Log::StopCapture();
}

void TestRuntime::Step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i)
        _engine.Frame(frameTime);
}

void TestRuntime::StepSeconds(double seconds, float frameTime) {
    double end = _engine.GetTime().UnscaledTotalTime() + seconds - 1e-9;
    while (_engine.GetTime().UnscaledTotalTime() < end)
        _engine.Frame(frameTime);
}

std::string TestRuntime::LogText() const {
    std::string out;
    for (auto& e : Log::Captured())
        out += std::string(LogLevelName(e.Level)) + ": " + e.Text + "\n";
    return out;
}

} // namespace Platform::Testing
