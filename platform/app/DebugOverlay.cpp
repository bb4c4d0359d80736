#include "platform/app/DebugOverlay.h"

#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#ifndef __EMSCRIPTEN__
#include <backends/imgui_impl_glfw.h>
// The packaged ImGui builds its font atlas with the packaged stb_truetype, whose font packer is not
// the stb_rect_pack that ImGui then hands the same context to (the first frame divides by zero).
// The FreeType builder, also in the package, packs with stb_rect_pack alone. (The browser's ImGui
// is built from its own sources, stb included.)
namespace ImGuiFreeType {
const ImFontBuilderIO* GetBuilderForFreeType();
}
#endif

namespace Platform {

DebugOverlay::DebugOverlay(GLFWwindow* window) : _window(window) {}

void DebugOverlay::Start() {
    _started = true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini next to the game
    ImGui::StyleColorsDark();
#ifdef __EMSCRIPTEN__
    (void)_window; // the page's canvas: no window of its own
    ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    ImGui::GetIO().Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImGui_ImplGlfw_InitForOpenGL(_window, true);
    ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
}

DebugOverlay::~DebugOverlay() {
    if (!_started) return;
    ImGui_ImplOpenGL3_Shutdown();
#ifndef __EMSCRIPTEN__
    ImGui_ImplGlfw_Shutdown();
#endif
    ImGui::DestroyContext();
}

bool DebugOverlay::WantsPointer() const {
    return _visible && _started && ImGui::GetIO().WantCaptureMouse;
}

void DebugOverlay::AddPanel(std::string title, std::function<void()> draw) {
    _panels.emplace_back(std::move(title), std::move(draw));
}

void DebugOverlay::Draw(const Input& input, float frameMilliseconds, int drawCalls) {
    const bool tap = input.MostPointersDownThisFrame() >= 3 && !_threeFingers;
    _threeFingers = input.MostPointersDownThisFrame() >= 3;
    if (DebugOptionsRegistry::Instance().PanelEnabled() && (input.KeyDown(Key::F1) || tap)) Toggle();
    _frameTimes[_frameIndex] = frameMilliseconds;
    _frameIndex = (_frameIndex + 1) % _frameTimes.size();
    if (!_visible) return;
    if (!_started) Start();
    ImGui_ImplOpenGL3_NewFrame();
#ifdef __EMSCRIPTEN__
    // No window events here: the first pointer as the mouse, in pixels from the top left.
    ImGuiIO& io = ImGui::GetIO();
    const Vec2 screen = input.ScreenSize();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    io.DeltaTime = std::max(frameMilliseconds, 1.0f) / 1000.0f;
    const Vec2 at = input.PointerPosition();
    io.MousePos = ImVec2(at.x, screen.y - at.y);
    io.MouseDown[0] = input.PointerPressed();
#else
    ImGui_ImplGlfw_NewFrame();
#endif
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 480), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug")) {
        ImGui::Text("frame %.2f ms (%.0f fps)", frameMilliseconds,
                    frameMilliseconds > 0 ? 1000.0f / frameMilliseconds : 0.0f);
        ImGui::PlotLines("##frames", _frameTimes.data(), int(_frameTimes.size()), int(_frameIndex), nullptr,
                         0.0f, 40.0f, ImVec2(-1, 40));
        ImGui::Text("draw calls %d", drawCalls);
        if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::BeginChild("log", ImVec2(0, 140), true);
            for (const LogEntry& e : Log::Tail(60)) {
                ImVec4 colour = e.Level == LogLevel::Error     ? ImVec4(1.0f, 0.45f, 0.4f, 1.0f)
                                : e.Level == LogLevel::Warning ? ImVec4(1.0f, 0.85f, 0.4f, 1.0f)
                                                               : ImVec4(0.85f, 0.85f, 0.85f, 1.0f);
                ImGui::TextColored(colour, "%s", e.Text.c_str());
            }
            ImGui::SetScrollHereY(1.0f);
            ImGui::EndChild();
        }
        // The registered debug options, by category; actions run at the next frame start.
        DebugOptionsRegistry& registry = DebugOptionsRegistry::Instance();
        if (registry.PanelEnabled())
            for (const auto& category : registry.Categories()) {
                if (!ImGui::CollapsingHeader(category.Name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
                for (const auto& option : category.Values) {
                    int value = option.Get();
                    if (ImGui::InputInt(option.Name.c_str(), &value, 1, 10,
                                        ImGuiInputTextFlags_EnterReturnsTrue))
                        registry.Request([set = option.Set, value] { set(value); });
                }
                for (const auto& action : category.Actions)
                    if (ImGui::Button(action.Name.c_str(), ImVec2(-1, 0))) registry.Request(action.Run);
            }
        for (auto& [title, draw] : _panels)
            if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) draw();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace Platform
