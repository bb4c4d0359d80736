#include "platform/app/DebugOverlay.h"
#include "platform/core/DebugOptionsRegistry.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <epoxy/gl.h>
// GLFW after epoxy, which must come before any GL header.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// F1 opens the overlay only once the developer panel is switched on.
TEST(DebugOverlayTest, DrawsOverTheFrameOnlyWhenOpened) {
    if (!std::getenv("DISPLAY") || !glfwInit()) GTEST_SKIP() << "no display for GL";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(540, 960, "overlay", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    Platform::Log::SetConsoleEnabled(false);
    Platform::Log::Info("a line for the tail");
    bool panelDrawn = false;
    auto countLit = [] {
        std::vector<uint8_t> px(540 * 960 * 4);
        glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int lit = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            lit += px[i] + px[i + 1] + px[i + 2] > 30 ? 1 : 0;
        return lit;
    };
    {
        Platform::DebugOverlay overlay(window);
        overlay.AddPanel("Options", [&] { panelDrawn = true; });
        Platform::Input input;
        input.SetScreenSize({540, 960});
        double now = 0.0;
        auto frame = [&](bool f1) {
            if (f1) input.PushKey(Platform::Key::F1);
            input.BeginFrame(now += 1.0 / 60.0);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            overlay.Draw(input, 16.0f, 12);
        };
        frame(true); // the panel is off: F1 does nothing
        EXPECT_FALSE(overlay.Visible());
        EXPECT_EQ(countLit(), 0);
        EXPECT_FALSE(panelDrawn);
        Platform::DebugOptionsRegistry::Instance().InitializePanel();
        frame(true);
        frame(false); // ImGui lays windows out on the first frame
        EXPECT_TRUE(overlay.Visible());
        EXPECT_GT(countLit(), 1000);
        EXPECT_TRUE(panelDrawn);
        frame(true);
        EXPECT_FALSE(overlay.Visible());
        EXPECT_EQ(countLit(), 0);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace
