#pragma once
// The desktop host: a GLFW window with a GL 3.3 core context (loaded through libepoxy), frame
// pacing on the real clock at the engine's target frame rate, and mouse and key events queued
// into the engine's input for the next frame. Closing the window quits the engine (OnQuit runs in one last
// frame). High-DPI aware: drawing uses framebuffer pixels, which may differ from window units.

#include "platform/app/Host.h"

#include <string>

struct GLFWwindow;

namespace Platform {

struct WindowConfig {
    int Width = 540; // window units
    int Height = 960;
    std::string Title;   // the app names its window
    bool Visible = true; // hidden windows serve tests and benchmarks
    bool Resizable = true;
    bool VirtualClock = false; // 1/60 s per frame and no pacing (reproducible screenshots)
    bool OpenGlEs = false;     // a GLES 3.0 context, the web build's API (tests keep the renderer within it)
    int Samples = 0; // multisampling and a depth buffer in the window's own framebuffer (0: neither)
};

class WindowHost final : public Host {
public:
    explicit WindowHost(WindowConfig config = {});
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Opens the window and makes its context current; false with `error` set (no display, no
    /// GL 3.3). Only one window host can be open at a time.
    bool Open(std::string& error);
    bool IsOpen() const { return _window != nullptr; }
    /// The GLFW window (for the developer overlay), or null before Open.
    GLFWwindow* NativeWindow() const override { return _window; }

    int Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) override;
    IVec2 FramebufferSize() const override;
    IVec2 WindowSize() const;

    /// For callers that drive frames themselves: handle window events, then show the frame.
    void PollEvents();
    void SwapBuffers();
    bool CloseRequested() const;
    /// As if the user closed the window: Run ends after one last frame.
    void RequestClose();

private:
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnFramebufferSize(GLFWwindow* window, int width, int height);
    static void OnWindowSize(GLFWwindow* window, int width, int height);
    Vec2 ToPixels(double x, double y) const;

    WindowConfig _config;
    GLFWwindow* _window = nullptr;
    bool _glfwReady = false;
    IVec2 _framebuffer{1, 1};  // pixels, from the resize events
    IVec2 _windowSize{0, 0};   // screen coordinates, from the resize events
    Engine* _engine = nullptr; // while Run runs: where window events go
};

} // namespace Platform
