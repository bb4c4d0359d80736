#pragma once
// A hidden GLFW window with a current GL 3.3 core context, for tests that draw. `window` stays
// null when there is no display (the test then skips).

#include <epoxy/gl.h>
// GLFW after epoxy, which must come before any GL header.
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace Platform::Testing {

struct GLWindow {
    GLFWwindow* window = nullptr;
    GLWindow(int w, int h) {
        if (!std::getenv("DISPLAY") || !glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        window = glfwCreateWindow(w, h, "test", nullptr, nullptr);
        if (window) glfwMakeContextCurrent(window);
    }
    ~GLWindow() {
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;
};

} // namespace Platform::Testing
