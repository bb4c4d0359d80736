/*
 * Checks how Curves serves preset curves from a loaded CurvesConfig. A request searches for the
 * config while none has been found, then copies its presets and answers from that copy. Because
 * the presets are reached through static calls, each test first creates its own runtime, and
 * content where it needs it, before asking for a curve. The UI ease source is global too and is
 * cleared by the test that installs it.
 */
#include "game/configs/Curves.h"
#include "framework/ui/UITweens.h"
#include "tests/game/app/GameContent.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

using namespace Platform;
using Ketch::Configs::Curves;
using Ketch::Configs::CurvesConfig;
using Ketch::Configs::CurveType;
using Platform::Testing::TempDir;
using Platform::Testing::TestRuntime;

namespace {

// Serves as the filter when errors are counted, so it has to match the logged text.
constexpr const char* kNoConfig =
    "[Curves]: Couldn't initialize values! No instance of CurvesConfig found in project.";

TEST(CurvesTest, TheContentPresetsHaveTheirShapes) {
    TestRuntime rt;
    Ketch::Testing::GameContent content(rt.GetEngine());
    ASSERT_TRUE(content.Library.LoadConfig<CurvesConfig>("configs/CurvesConfig.json")) << rt.LogText();
    const Math::AnimationCurve* ease = Curves::EaseInOut();
    const Math::AnimationCurve* slow = Curves::SlowIn();
    const Math::AnimationCurve* fast = Curves::FastIn();
    ASSERT_TRUE(ease && slow && fast) << rt.LogText();
    for (const auto* curve : {ease, slow, fast}) {
        EXPECT_NEAR(curve->Evaluate(0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(curve->Evaluate(1.0f), 1.0f, 1e-5f);
        // Compares neighbouring samples 0.05 apart, so a flat stretch that long fails as well as a
        // dip.
        for (float t = 0.05f; t < 1.0f; t += 0.05f) // all three rise steadily
            EXPECT_GT(curve->Evaluate(t), curve->Evaluate(t - 0.05f)) << t;
    }
    // A symmetric S, slow at both ends.
    EXPECT_NEAR(ease->Evaluate(0.5f), 0.5f, 1e-4f);
    // A straight line would give 0.1 here and 0.9 below, so these bounds demand a real slowing at
    // both ends.
    EXPECT_LT(ease->Evaluate(0.1f), 0.05f);
    EXPECT_GT(ease->Evaluate(0.9f), 0.95f);
    // Slow start, fast start.
    EXPECT_LT(slow->Evaluate(0.25f), 0.1f);
    // A straight line would give 0.25; the fast start has to be well above it, as the slow start
    // is well below.
    EXPECT_GT(fast->Evaluate(0.25f), 0.4f);
    EXPECT_EQ(rt.Errors(), 0u) << rt.LogText();
}

TEST(CurvesTest, LoadsOnceAsACopyAndSearchesAgainOnlyWhileThereIsNone) {
    TempDir dir;
    // FastIn is left out on purpose for the missing-preset check below. SlowIn ends at 2 instead
    // of 1, which makes it recognisable as this file's curve.
    dir.Write("configs/curves.json", R"({"type": "Ketch::Configs::CurvesConfig", "CurvePresets": {
        "EaseInOut": {"keys": [[0, 0], [1, 1]]}, "SlowIn": {"keys": [[0, 0], [1, 2]]}}})");
    TestRuntime rt;
    Ketch::Testing::GameContent content(rt.GetEngine(), dir.Path());

    EXPECT_EQ(Curves::SlowIn(), nullptr);
    EXPECT_EQ(Curves::SlowIn(), nullptr);
    // Two requests give two errors: a failed search is not remembered, so a config loaded later
    // can still be found.
    EXPECT_EQ(rt.Errors(kNoConfig), 2u);

    auto asset = content.Library.LoadConfig<CurvesConfig>("configs/curves.json");
    ASSERT_TRUE(asset);
    const Math::AnimationCurve* slow = Curves::SlowIn();
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(slow->Evaluate(1.0f), 2.0f);
    // Later edits of the asset do not reach the presets.
    asset->CurvePresets[CurveType::SlowIn] = Math::AnimationCurve::Constant(9.0f);
    // One preset is replaced and the other removed, so both a shared value and a shared map would
    // show up.
    asset->CurvePresets.erase(CurveType::EaseInOut);
    EXPECT_FLOAT_EQ(Curves::SlowIn()->Evaluate(1.0f), 2.0f);
    EXPECT_NE(Curves::EaseInOut(), nullptr);

    // A preset the asset lacks is reported on every request; the others are still served.
    rt.ClearLog();
    // The named getter and GetPreset both report the missing preset, hence the two errors counted
    // below.
    EXPECT_EQ(Curves::FastIn(), nullptr);
    EXPECT_EQ(Curves::GetPreset(CurveType::FastIn), nullptr);
    EXPECT_EQ(rt.Errors("[Curves]: Preset FastIn is not stated in config."), 2u);
    EXPECT_EQ(rt.Errors(kNoConfig), 0u);
}

TEST(CurvesTest, TheUIEaseIsTheEaseInOutPreset) {
    TempDir dir;
    dir.Write("configs/curves.json", R"({"type": "Ketch::Configs::CurvesConfig", "CurvePresets": {
        "EaseInOut": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}}})"); // a straight line
    TestRuntime rt;
    Ketch::Testing::GameContent content(rt.GetEngine(), dir.Path());
    // Installed before any config is loaded. The source is consulted at each CurrentUIEaseInOut
    // call, so the first call falls back to the built-in ease and logs one error, while the later
    // one picks up the preset without another install.
    Curves::InstallUIEase();
    using Loomwork::Core::UI::CurrentUIEaseInOut;
    EXPECT_NEAR(CurrentUIEaseInOut()(0.25f), Loomwork::Core::UI::UIEaseInOut(0.25f), 1e-5f)
        << "no preset yet";
    EXPECT_EQ(rt.Errors(kNoConfig), 1u);
    ASSERT_TRUE(content.Library.LoadConfig<CurvesConfig>("configs/curves.json")) << rt.LogText();
    EXPECT_NEAR(CurrentUIEaseInOut()(0.25f), 0.25f, 1e-4f);
    // The source lives outside the runtime, so it is cleared here to keep it from reaching other
    // tests.
    Loomwork::Core::UI::SetUIEaseInOutSource({});
}

TEST(CurvesTest, EachEngineLoadsItsOwnPresets) {
    {
        TestRuntime rt;
        Ketch::Testing::GameContent content(rt.GetEngine());
        content.Library.LoadConfig<CurvesConfig>("configs/CurvesConfig.json");
        EXPECT_NE(Curves::FastIn(), nullptr);
    }
    // The first engine is gone by now and this one has no content, so a curve returned here could
    // only be left over from the first.
    TestRuntime rt;
    EXPECT_EQ(Curves::FastIn(), nullptr);
    EXPECT_EQ(rt.Errors(kNoConfig), 1u);
}

} // namespace
