#include "platform/app/WebHost.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>

namespace Platform {

namespace {
WebHost* s_host = nullptr; // the page has one canvas and one host

// clang-format off
EM_JS(void, KetchWebGlRenderer, (char* out, int size), {
    let name = "";
    try { if (typeof Module.webglRenderer === "function") name = String(Module.webglRenderer()); } catch (e) {}
    stringToUTF8(name, out, size);
});
// clang-format on

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void*) {
    if (!s_host) return EM_FALSE;
    const int type = eventType == EMSCRIPTEN_EVENT_TOUCHSTART  ? int(PointerInput::Type::Down)
                     : eventType == EMSCRIPTEN_EVENT_TOUCHMOVE ? int(PointerInput::Type::Move)
                                                               : int(PointerInput::Type::Up);
    // Only the touches that changed; touch ids are offset past the mouse's pointer 0.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) s_host->PushPointer(type, int(t.identifier % 1000) + 1, t.targetX, t.targetY);
    }
    return EM_TRUE; // no scrolling, zooming or synthesised mouse events
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void*) {
    if (!s_host || e->button != 0) return EM_FALSE;
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE && !(e->buttons & 1)) return EM_FALSE;
    const int type = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN   ? int(PointerInput::Type::Down)
                     : eventType == EMSCRIPTEN_EVENT_MOUSEMOVE ? int(PointerInput::Type::Move)
                                                               : int(PointerInput::Type::Up);
    s_host->PushPointer(type, 0, e->targetX, e->targetY);
    return EM_TRUE;
}
} // namespace

WebHost::~WebHost() {
    emscripten_cancel_main_loop();
    if (_context) emscripten_webgl_destroy_context(_context);
    if (s_host == this) s_host = nullptr;
}

std::string WebHost::PageRendererName() {
    char name[256] = {};
    KetchWebGlRenderer(name, int(sizeof name));
    return name;
}

bool WebHost::Open(std::string& error, bool multisample) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2; // WebGL2 is OpenGL ES 3.0
    attributes.minorVersion = 0;
    attributes.antialias = multisample ? EM_TRUE : EM_FALSE; // the page's own multisampled buffer
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.alpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    _context = emscripten_webgl_create_context(_canvas.c_str(), &attributes);
    if (_context <= 0) {
        error = "this browser cannot draw WebGL2 on " + _canvas;
        _context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    UpdateSize();
    s_host = this;
    const char* target = _canvas.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(target, nullptr, EM_TRUE, OnMouse);
    return true;
}

void WebHost::UpdateSize() {
    // The canvas's backing size follows its CSS size times the device pixel ratio. Setting the
    // canvas's size replaces its drawing buffer, so that happens only when the size changes.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(_canvas.c_str(), &cssW, &cssH);
    _pixelRatio = emscripten_get_device_pixel_ratio();
    const IVec2 size{std::max(int(cssW * _pixelRatio + 0.5), 1), std::max(int(cssH * _pixelRatio + 0.5), 1)};
    if (size == _size) return;
    _size = size;
    emscripten_set_canvas_element_size(_canvas.c_str(), size.x, size.y);
}

IVec2 WebHost::FramebufferSize() const {
    return _size;
}

void WebHost::PushPointer(int type, int id, double cssX, double cssY) {
    if (!_engine) return;
    _engine->GetInput().PushPointer(
        {PointerInput::Type(type), id,
         Vec2(float(cssX * _pixelRatio), float(double(_size.y) - cssY * _pixelRatio))});
}

int WebHost::Run(Engine& engine, const RunLimits& limits, const std::function<void(Engine&)>& afterFrame) {
    if (!_context) return 1;
    _engine = &engine;
    _limits = limits;
    _afterFrame = afterFrame;
    _lastMs = _perfSinceMs = emscripten_get_now();
    emscripten_set_main_loop_arg(FrameThunk, this, 0, EM_FALSE); // the browser's animation frames
    return 0;
}

void WebHost::FrameThunk(void* self) {
    static_cast<WebHost*>(self)->Frame();
}

void WebHost::Frame() {
    if (!_engine) return;
    if (_engine->QuitRequested() || LimitReached(*_engine, _limits)) {
        emscripten_cancel_main_loop();
        Trace::Flush();
        _engine = nullptr;
        return;
    }
    UpdateSize();
    _engine->GetInput().SetScreenSize(Vec2(_size));
    const double now = emscripten_get_now();
    // A tab in the background gets no frames: resume without one huge step.
    const float dt = float(std::clamp((now - _lastMs) / 1000.0, 0.0, 0.1));
    _lastMs = now;
    try {
        _engine->Frame(dt);
        if (_afterFrame) _afterFrame(*_engine);
    } catch (const std::exception& e) {
        // No one above the browser's frame callback to hand it to: say what stopped the game.
        Log::Error(std::string("The game stopped: ") + e.what());
        emscripten_cancel_main_loop();
        _engine = nullptr;
        Trace::Flush();
        return;
    }
    // Frame CPU time (the browser's own drawing and waiting excluded) and the frame rate, every
    // 60 frames in the trace.
    const double end = emscripten_get_now();
    const double cpuMs = end - now;
    _cpuMsSum += cpuMs;
    _cpuMsMax = std::max(_cpuMsMax, cpuMs);
    if (++_cpuFrames == 60) {
        if (Trace::IsOpen())
            Trace::Write({{"type", "perf"},
                          {"frames", _cpuFrames},
                          {"cpu_ms_avg", _cpuMsSum / _cpuFrames},
                          {"cpu_ms_max", _cpuMsMax},
                          {"fps", _cpuFrames * 1000.0 / std::max(end - _perfSinceMs, 1.0)}});
        _cpuMsSum = _cpuMsMax = 0.0;
        _cpuFrames = 0;
        _perfSinceMs = end;
    }
    Trace::Flush();
}

} // namespace Platform
