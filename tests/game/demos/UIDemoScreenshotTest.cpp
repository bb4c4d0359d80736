// Runs the ketch executable in a window (under the test's X display), screenshots the UI demo and
// checks coarse facts of the picture.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int RunKetch(const std::vector<std::string>& args) {
    Platform::Testing::TempDir dir;
    return Platform::Testing::RunProgram(KETCH_EXECUTABLE, args, dir).Status;
}

using Rgb = std::array<int, 3>;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    Rgb At(int x, int yFromTop) const {
        const unsigned char* p = &px[size_t((yFromTop * w + x) * 3)];
        return {p[0], p[1], p[2]};
    }
    /// Pixels in a box that are near-white (text).
    int WhiteIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                n += c[0] > 235 && c[1] > 235 && c[2] > 235 ? 1 : 0;
            }
        return n;
    }
};

TEST(UIDemoScreenshotTest, TextButtonAndBarsAreDrawn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    auto dir = std::filesystem::temp_directory_path() / ("ketch-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "ui.png").string();
    ASSERT_EQ(RunKetch({"--scene", "UIDemo", "--screenshot", shot, "--at-frame", "20", "--data-dir",
                        (dir / "data").string()}),
              0);
    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(shot.c_str(), &pic.w, &pic.h, &n, 3);
    ASSERT_NE(data, nullptr);
    pic.px.assign(data, data + size_t(pic.w * pic.h * 3));
    stbi_image_free(data);
    ASSERT_EQ(pic.w, 540);
    ASSERT_EQ(pic.h, 960);
    // The button (centre 22 % up the screen) is the rounded-button green, its shadow darker below.
    Rgb button = pic.At(270, 960 - 215);
    EXPECT_NEAR(button[0], 164, 30);
    EXPECT_NEAR(button[1], 225, 30);
    EXPECT_LT(button[2], 60);
    // Text: the caption on the button and the level label in the top bar leave white pixels.
    EXPECT_GT(pic.WhiteIn(200, 960 - 245, 340, 960 - 185), 300);
    EXPECT_GT(pic.WhiteIn(100, 30, 260, 80), 300);
    std::filesystem::remove_all(dir);
}

} // namespace
