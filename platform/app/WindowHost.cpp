#include "platform/app/WindowHost.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KETCH_KEEP_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KETCH_KEEP_LIBRARIES 1
#endif
#endif
#ifdef KETCH_KEEP_LIBRARIES
#include <dlfcn.h>
#include <link.h>
#endif

namespace Platform {

namespace {
std::string s_lastError;

void OnGlfwError(int code, const char* text) {
    s_lastError = text ? std::string(text) : "GLFW error " + std::to_string(code);
}

WindowHost& HostOf(GLFWwindow* window) {
    return *static_cast<WindowHost*>(glfwGetWindowUserPointer(window));
}

using RealClock = std::chrono::steady_clock;

// Sleeps most of the wait and yields the last stretch, since a sleep may overshoot by a
// millisecond or more.
void WaitUntil(RealClock::time_point deadline) {
    constexpr auto kSpin = std::chrono::microseconds(1500);
    if (RealClock::now() + kSpin < deadline) std::this_thread::sleep_until(deadline - kSpin);
    while (RealClock::now() < deadline)
        std::this_thread::yield();
}

// LeakSanitizer looks for leaks at exit, after glfwTerminate has unloaded the GL, X and driver
// libraries; memory that only their globals still pointed to then reads as leaked. Sanitizer
// builds keep every library loaded until exit instead, so that memory stays reachable and only
// real leaks are reported.
void KeepLibrariesLoaded() {
#ifdef KETCH_KEEP_LIBRARIES
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const auto& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
} // namespace

WindowHost::WindowHost(WindowConfig config) : _config(std::move(config)) {}

WindowHost::~WindowHost() {
    if (_window) glfwDestroyWindow(_window);
    if (_glfwReady) glfwTerminate();
}

bool WindowHost::Open(std::string& error) {
    if (_window) return true;
    glfwSetErrorCallback(OnGlfwError);
    s_lastError.clear();
    // An X server resets when its last client leaves (Xvfb between two test programs) and refuses
    // connections meanwhile, so a display that is named but does not answer gets a few more tries.
    const char* display = std::getenv("DISPLAY");
    int tries = display && *display ? 20 : 1;
    while (!glfwInit()) {
        if (--tries == 0) {
            error = "cannot start the window system: " + (s_lastError.empty() ? "no display" : s_lastError);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    _glfwReady = true;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    if (_config.OpenGlEs) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_VISIBLE, _config.Visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, _config.Resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
    // A renderer that draws straight into the window needs depth and multisampling here; one that
    // draws into its own buffers and copies the result needs neither.
    glfwWindowHint(GLFW_DEPTH_BITS, _config.Samples > 0 ? 24 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, _config.Samples);
    _window = glfwCreateWindow(_config.Width, _config.Height, _config.Title.c_str(), nullptr, nullptr);
    if (!_window) {
        error = "cannot open a " + std::to_string(_config.Width) + "x" + std::to_string(_config.Height) +
                " window with " + (_config.OpenGlEs ? "OpenGL ES 3.0: " : "OpenGL 3.3: ") +
                (s_lastError.empty() ? "unknown reason" : s_lastError);
        glfwTerminate();
        _glfwReady = false;
        return false;
    }
    glfwMakeContextCurrent(_window);
    KeepLibrariesLoaded();
    glfwSwapInterval(0); // paced by Run on the real clock
    glfwSetWindowUserPointer(_window, this);
    glfwSetMouseButtonCallback(_window, OnMouseButton);
    glfwSetCursorPosCallback(_window, OnCursor);
    glfwSetKeyCallback(_window, OnKey);
    // Sizes are kept from the resize events, so a frame never asks the window system for them.
    glfwSetFramebufferSizeCallback(_window, OnFramebufferSize);
    glfwSetWindowSizeCallback(_window, OnWindowSize);
    int w = 0, h = 0;
    glfwGetFramebufferSize(_window, &w, &h);
    _framebuffer = {std::max(w, 1), std::max(h, 1)};
    glfwGetWindowSize(_window, &w, &h);
    _windowSize = {w, h};
    return true;
}

void WindowHost::OnFramebufferSize(GLFWwindow* window, int w, int h) {
    if (auto* self = static_cast<WindowHost*>(glfwGetWindowUserPointer(window)))
        self->_framebuffer = {std::max(w, 1), std::max(h, 1)};
}

void WindowHost::OnWindowSize(GLFWwindow* window, int w, int h) {
    if (auto* self = static_cast<WindowHost*>(glfwGetWindowUserPointer(window))) self->_windowSize = {w, h};
}

IVec2 WindowHost::FramebufferSize() const {
    if (!_window) return {_config.Width, _config.Height};
    return _framebuffer;
}

IVec2 WindowHost::WindowSize() const {
    if (!_window) return {_config.Width, _config.Height};
    return _windowSize;
}

Vec2 WindowHost::ToPixels(double x, double y) const {
    const IVec2 window = WindowSize();
    const IVec2 pixels = FramebufferSize();
    const double sx = window.x > 0 ? double(pixels.x) / window.x : 1.0;
    const double sy = window.y > 0 ? double(pixels.y) / window.y : 1.0;
    return {float(x * sx), float(double(pixels.y) - y * sy)};
}

void WindowHost::OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action == GLFW_REPEAT) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    WindowHost& host = HostOf(window);
    if (!host._engine) return;
    host._engine->GetInput().PushPointer(
        {action == GLFW_PRESS ? PointerInput::Type::Down : PointerInput::Type::Up, 0, host.ToPixels(x, y)});
}

void WindowHost::OnCursor(GLFWwindow* window, double x, double y) {
    WindowHost& host = HostOf(window);
    if (host._engine)
        host._engine->GetInput().PushPointer({PointerInput::Type::Move, 0, host.ToPixels(x, y)});
}

void WindowHost::OnKey(GLFWwindow* window, int key, int, int action, int) {
    WindowHost& host = HostOf(window);
    if (action != GLFW_PRESS || !host._engine) return;
    Input& input = host._engine->GetInput();
    switch (key) {
    case GLFW_KEY_SPACE:
        input.PushKey(Key::Space);
        break;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
        input.PushKey(Key::Return);
        break;
    case GLFW_KEY_ESCAPE:
        input.PushKey(Key::Escape);
        break;
    case GLFW_KEY_F1:
        input.PushKey(Key::F1);
        break;
    default:
        break;
    }
}

void WindowHost::PollEvents() {
    if (_window) glfwPollEvents();
}

void WindowHost::SwapBuffers() {
    if (_window) glfwSwapBuffers(_window);
}

bool WindowHost::CloseRequested() const {
    return _window && glfwWindowShouldClose(_window);
}

void WindowHost::RequestClose() {
    if (_window) glfwSetWindowShouldClose(_window, GLFW_TRUE);
}

int WindowHost::Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) {
    if (!_window) return 1;
    RealClock::time_point last = RealClock::now();
    RealClock::time_point deadline = last;
    bool first = true;
    _engine = &engine;
    while (!engine.QuitRequested() && !LimitReached(engine, limits)) {
        glfwPollEvents();
        if (glfwWindowShouldClose(_window)) engine.Quit(); // this frame is the last; OnQuit runs in it
        engine.GetInput().SetScreenSize(Vec2(FramebufferSize()));
        const int fps = engine.GetTime().TargetFrameRate();
        float dt = 1.0f / 60.0f;
        if (!_config.VirtualClock) {
            const RealClock::time_point now = RealClock::now();
            if (!first)
                dt = std::chrono::duration<float>(now - last).count();
            else if (fps > 0)
                dt = 1.0f / float(fps);
            last = now;
        }
        first = false;
        engine.Frame(dt);
        if (afterFrame) afterFrame(engine);
        glfwSwapBuffers(_window);
        if (_config.VirtualClock || fps <= 0) continue;
        const auto period =
            std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(1.0 / fps));
        deadline += period;
        const RealClock::time_point now = RealClock::now();
        if (now - deadline > period)
            deadline = now; // fell behind (a stall): carry on from now instead of rushing to catch up
        else
            WaitUntil(deadline);
    }
    _engine = nullptr;
    return 0;
}

} // namespace Platform
