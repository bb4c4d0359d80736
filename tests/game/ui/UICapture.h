#pragma once
// Draws a test scene's UI over a sky-like backdrop (standing in for the level) into the current
// GL context, saves it as a PNG for a person to look at, and reads pixels back from the bottom left.

#include "platform/math/Math.h"
#include "platform/render/GlCanvas.h"
#include "platform/ui/UISystem.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace UITest {

struct UICapture {
    static constexpr int kWidth = 540, kHeight = 960;
    std::vector<uint8_t> Rgba;

    UICapture(Platform::UI::UISystem& ui, const char* pngFile) : Rgba(size_t(kWidth) * kHeight * 4) {
        Platform::Render::GlCanvasRenderer renderer;
        glClearColor(0.55f, 0.78f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.Layout();
        ui.BuildDrawLists();
        renderer.Draw(ui.FrameCanvasMeshes(), {kWidth, kHeight});
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, Rgba.data());
        std::vector<uint8_t> flipped(Rgba.size());
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&Rgba[size_t((kHeight - 1 - y) * kWidth * 4)], kWidth * 4,
                        &flipped[size_t(y * kWidth * 4)]);
        stbi_write_png(pngFile, kWidth, kHeight, 4, flipped.data(), kWidth * 4);
    }

    Platform::Color At(int x, int y) const {
        const uint8_t* p = &Rgba[size_t((y * kWidth + x) * 4)];
        return Platform::Color(p[0], p[1], p[2], 255) / 255.0f;
    }
    /// Pixels in [x0, x1) × [y0, y1) that `match` accepts.
    template <class Match> int CountIn(int x0, int y0, int x1, int y1, Match&& match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(At(x, y)) ? 1 : 0;
        return n;
    }
};

} // namespace UITest
