#pragma once
// The browser host: a WebGL2 context on the page's canvas (with depth, and antialiased unless asked
// not to, so the renderer draws straight into it), touch and mouse events from the page into the
// engine's input, and one engine frame per animation frame of the browser. Run returns at once: the
// browser calls the frames.

#include "platform/app/Host.h"

#include <string>

namespace Platform {

class WebHost final : public Host {
public:
    /// `canvas` is a CSS selector of the page's canvas.
    explicit WebHost(std::string canvas = "#canvas") : _canvas(std::move(canvas)) {}
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /// The browser's name for its WebGL renderer, which the page asks for on a canvas of its own
    /// while the files download (a canvas keeps the settings its context was made with); empty
    /// when the page or the browser does not say.
    static std::string PageRendererName();
    /// Creates the WebGL2 context (multisampled or not) and makes it current; false with `error` set.
    bool Open(std::string& error, bool multisample = true);
    /// Hands the frames to the browser and returns 0 at once; `afterFrame` runs after each frame.
    int Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) override;
    IVec2 FramebufferSize() const override;

    /// Called by the page's events (static callbacks of the browser's input API).
    void PushPointer(int type, int id, double cssX, double cssY);

private:
    void Frame();
    static void FrameThunk(void* self);
    void UpdateSize();

    std::string _canvas;
    intptr_t _context = 0;
    Engine* _engine = nullptr;
    RunLimits _limits;
    std::function<void(Engine&)> _afterFrame;
    double _lastMs = 0.0;
    IVec2 _size{1, 1}; // drawing buffer pixels, kept once a frame
    double _pixelRatio = 1.0;
    double _perfSinceMs = 0.0;               // when the frames of the next perf line began
    double _cpuMsSum = 0.0, _cpuMsMax = 0.0; // engine frames since the last perf line
    int _cpuFrames = 0;
};

} // namespace Platform
