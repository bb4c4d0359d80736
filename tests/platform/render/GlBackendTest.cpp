#include "platform/render/GlBackend.h"

#include <gtest/gtest.h>

namespace Platform::Render {

// The browser build leaves multisampling off on renderers that run on the CPU, so a hardware GPU
// taken for one would lose its antialiasing and a software one taken for a GPU would crawl.
TEST(GlBackendTest, TellsSoftwareRenderersFromGpus) {
    struct Case {
        const char* Name;
        bool Software;
    };
    const Case cases[] = {
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Google SwiftShader", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Mesa softpipe", true},
        {"ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)", true},
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"Apple GPU", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false}, // a browser that hides the name keeps multisampling
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlBackend::IsSoftwareRenderer(c.Name), c.Software) << c.Name;
}

} // namespace Platform::Render
