#include "apps/ketch/Options.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using Ketch::App::CheckStartOptions;
using Ketch::App::Options;
using Ketch::App::ParseOptions;
using Platform::Testing::TempDir;

namespace {

TEST(OptionsTest, ValuesAndTheirErrors) {
    struct Case {
        std::vector<std::string> Args;
        const char* Error; // empty: parses
    };
    const Case cases[] = {
        {{"--headless", "--frames", "20", "--data-dir", "D"}, ""},
        {{"--frames=20", "--seconds", "1.5"}, ""},
        // An option that takes a value does not swallow the next option.
        {{"--frames", "--data-dir", "D"}, "option '--frames' needs a value"},
        {{"--data-dir", "--headless"}, "option '--data-dir' needs a value"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--frames", "x"}, "bad value 'x' for option '--frames'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--at-frame", "3"}, "option '--at-frame' needs '--screenshot FILE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.front());
        EXPECT_EQ(ParseOptions(c.Args).Error, c.Error);
    }
    auto ok = ParseOptions({"--headless", "--frames", "20", "--data-dir", "D"}).Values;
    EXPECT_TRUE(ok.Headless);
    EXPECT_EQ(ok.Frames, 20u);
    EXPECT_EQ(ok.DataDir, "D");
}

TEST(OptionsTest, WhatTheOptionsNameIsCheckedBeforeTheRun) {
    TempDir dir;
    Options o;
    EXPECT_EQ(CheckStartOptions(o), "");
    o.ContentDir = (dir / "absent").string();
    EXPECT_EQ(CheckStartOptions(o), "the content folder '" + o.ContentDir + "' does not exist");
    o.ContentDir = dir.Path().string();
    o.RecordFile = (dir / "no/such/folder/run.json").string();
    EXPECT_EQ(CheckStartOptions(o), "cannot write the recording '" + o.RecordFile + "'");
    // A writable path passes and is left as it was: no file is made, none is emptied.
    o.RecordFile = (dir / "run.json").string();
    EXPECT_EQ(CheckStartOptions(o), "");
    EXPECT_FALSE(std::filesystem::exists(o.RecordFile));
    dir.Write("run.json", "kept");
    EXPECT_EQ(CheckStartOptions(o), "");
    EXPECT_EQ(TempDir::Read(o.RecordFile), "kept");
}

} // namespace
