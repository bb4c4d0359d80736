#include "platform/device/DeviceServices.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Platform::Device;

namespace {

TEST(DeviceTest, OnlyHttpsAddressesOpen) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {{"https://store.example/app?id=x", true},
                          {"http://store.example/", false},
                          {"file:///etc/passwd", false},
                          {"https://a b", false},
                          {"https://", false},
                          {"--help", false}};
    for (auto& c : cases)
        EXPECT_EQ(CheckOpenableUrl(c.url).Ok, c.ok) << c.url;
}

TEST(DeviceTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    Platform::Testing::TestRuntime rt;
    auto dir = std::filesystem::temp_directory_path() / ("ketch-device-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto out = dir / "args.txt";
    auto opener = dir / "opener.sh";
    {
        std::ofstream s(opener);
        s << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    DesktopDevice device(false, "com.example.ketch", 540, 960);
    device.SetOpener(opener.string());
    std::string url = "https://store.example/app?id=x;touch${IFS}/tmp/pwned&y=$(id)";
    auto result = device.OpenUrl(url);
    ASSERT_TRUE(result.Ok) << result.Error;
    std::ifstream in(out);
    std::string line, all;
    while (std::getline(in, line))
        all += line + "\n";
    EXPECT_EQ(all, "[" + url + "]\n");
    std::filesystem::remove_all(dir);
}

TEST(DeviceTest, HeadlessOnlyLogsAndSafeAreaFollowsTheScreen) {
    Platform::Testing::TestRuntime rt;
    DesktopDevice device(true, "com.example.ketch", 540, 960);
    EXPECT_TRUE(device.OpenUrl("https://store.example/").Ok);
    EXPECT_EQ(rt.Infos("Open address https://store.example/"), 1u);
    device.SetScreenSize(1080, 1920);
    EXPECT_EQ(device.SafeArea().Width, 1080);
    device.SetSafeArea({0, 60, 1080, 1800});
    device.SetScreenSize(720, 1280);
    EXPECT_EQ(device.SafeArea().Y, 60);
}

} // namespace
