#pragma once
// The developer overlay drawn with Dear ImGui over the game (F1 or a three-finger tap toggles it
// where the developer panel is switched on): frame time, draw calls, the log tail, and panels other
// modules add (the game's debug options). In a window it takes the window's own events; in a
// browser (no window) it reads the pointer from the engine's input.

#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace Platform {

class Input;

class DebugOverlay {
public:
    /// For a window whose GL context is current, or null for the browser's canvas. ImGui itself
    /// starts the first time the overlay shows.
    explicit DebugOverlay(GLFWwindow* window);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void Toggle() { _visible = !_visible; }
    /// True while the overlay wants the mouse (the game should not take the click).
    bool WantsPointer() const;

    /// A panel drawn inside the overlay with ImGui calls.
    void AddPanel(std::string title, std::function<void()> draw);

    /// Draws the overlay for one frame (after the scene and the UI), first toggling it on F1 or a
    /// three-finger tap where the developer panel is on.
    void Draw(const Input& input, float frameMilliseconds, int drawCalls);

private:
    void Start();

    GLFWwindow* _window = nullptr;
    bool _started = false;
    bool _visible = false;
    bool _threeFingers = false; // three pointers were down last frame
    std::vector<std::pair<std::string, std::function<void()>>> _panels;
    std::vector<float> _frameTimes = std::vector<float>(120, 0.0f);
    size_t _frameIndex = 0;
};

} // namespace Platform
