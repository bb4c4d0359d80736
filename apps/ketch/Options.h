#pragma once
// Command-line options of the ketch executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Ketch::App {

struct Options {
    bool Headless = false;
    std::optional<uint64_t> Frames;
    std::optional<double> Seconds;
    std::string DataDir;
    std::string ContentDir;
    std::optional<uint64_t> Seed;
    std::string InputFile;
    std::string RecordFile;
    std::string TraceFile;
    bool Autoplay = false;
    std::string ScreenshotFile;
    std::optional<uint64_t> ScreenshotFrame;
    int WindowWidth = 540;
    int WindowHeight = 960;
    std::string Scene;
    std::string Level; // a level to play by name
    bool ValidateContent = false;
    bool Help = false;
};

struct ParseResult {
    Options Values;
    std::string Error; // empty when the options are good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
/// What the options name that must exist or be writable before a run starts; empty when all is
/// well, else the message (the run then ends with status 2).
std::string CheckStartOptions(const Options& options);
const char* UsageText();

} // namespace Ketch::App
