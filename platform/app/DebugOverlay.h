#pragma once
// The developer overlay drawn with Dear ImGui over the game in a window (F1 toggles it): frame
// time, draw calls, the log tail, and panels other modules add (the game's debug options).

#include <functional>
#include <string>
#include <vector>

struct GLFWwindow;

namespace Platform {

class DebugOverlay {
public:
    /// Sets up ImGui on a window whose GL context is current.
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

    /// Draws the overlay for one frame (after the scene and the UI).
    void Draw(float frameMilliseconds, int drawCalls);

private:
    bool _visible = false;
    std::vector<std::pair<std::string, std::function<void()>>> _panels;
    std::vector<float> _frameTimes = std::vector<float>(120, 0.0f);
    size_t _frameIndex = 0;
};

} // namespace Platform
