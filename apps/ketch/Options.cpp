/*
 * Turns the command-line words into an Options value and checks, before a run starts, the paths
 * that value names. ParseOptions walks the words once, looking names up in two tables: plain
 * flags, and options whose setter parses and stores a value. The small parsers at the top refuse
 * text with anything left over, so a typo becomes an error message instead of a half-read number.
 * ParseOptions touches no files; CheckStartOptions does, so callers run it second, on options that
 * parsed without an error.
 */
#include "apps/ketch/Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace Ketch::App {

namespace {
// The whole text must be digits that fit 64 bits. from_chars accepts no sign or leading space and
// reports overflow through ec; the comparison with the end refuses "12x", where it stops after
// "12".
bool ParseUInt(const std::string& text, uint64_t& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// stod throws when there is no number or it is out of range, hence the catch. It also accepts
// "inf" and "nan", which isfinite turns away, and it stops at the "s" of "5s", which the length
// check catches.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out) && out >= 0.0;
    } catch (...) {
        return false;
    }
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "1x2x3" fails because "2x3" is no
// number. The outputs are written after both sides pass, so a refused text leaves the defaults in
// place.
bool ParseWindow(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t a = 0, b = 0;
    if (!ParseUInt(text.substr(0, x), a) || !ParseUInt(text.substr(x + 1), b)) return false;
    // The upper bound also guarantees that the casts to int below lose nothing.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}
} // namespace

// The text is one string literal, so the caller frees nothing. It is kept by hand apart from the
// tables in ParseOptions: a new option needs an entry in both.
const char* UsageText() {
    return "usage: ketch [options]\n"
           "  --headless                 no window, null renderer and audio, virtual clock\n"
           "  --frames N                 stop after N frames\n"
           "  --seconds S                stop after S seconds of unscaled time\n"
           "  --data-dir DIR             where the prefs store and the analytics log live\n"
           "  --content DIR              content root\n"
           "  --seed N                   seed of the shared random generator\n"
           "  --input FILE               replay timed input (JSON)\n"
           "  --record FILE              record this run's input\n"
           "  --trace FILE               write JSON lines of notable events\n"
           "  --autoplay                 a built-in player plays the game\n"
           "  --screenshot FILE          save a frame as PNG (with --at-frame N)\n"
           "  --at-frame N               the frame to save\n"
           "  --window WxH               window size in pixels (default 540x960)\n"
           "  --scene NAME               start a named scene instead of the main scene\n"
           "  --level NAME               play the named level every round (benchmarks too)\n"
           "  --validate-content         load every content file and report problems\n"
           "  --help                     this text\n";
}

// Stops at the first error and returns it with whatever was stored up to then, so callers must
// look at Error before using Values. When an option is repeated, the last value wins.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.Values;
    using Setter = std::function<bool(const std::string&)>;
    // A setter returns false to refuse its value. The comma expression assigns after the check has
    // passed, then yields true, so a refused value leaves the option untouched.
    const std::map<std::string, Setter> withValue{
        {"--frames",
         [&](const std::string& v) {
             uint64_t n;
             return ParseUInt(v, n) && (o.Frames = n, true);
         }},
        {"--seconds",
         [&](const std::string& v) {
             double s;
             return ParseSeconds(v, s) && (o.Seconds = s, true);
         }},
        {"--data-dir", [&](const std::string& v) { return !v.empty() && (o.DataDir = v, true); }},
        {"--content", [&](const std::string& v) { return !v.empty() && (o.ContentDir = v, true); }},
        {"--seed",
         [&](const std::string& v) {
             uint64_t n;
             return ParseUInt(v, n) && (o.Seed = n, true);
         }},
        {"--input", [&](const std::string& v) { return !v.empty() && (o.InputFile = v, true); }},
        {"--record", [&](const std::string& v) { return !v.empty() && (o.RecordFile = v, true); }},
        {"--trace", [&](const std::string& v) { return !v.empty() && (o.TraceFile = v, true); }},
        {"--screenshot", [&](const std::string& v) { return !v.empty() && (o.ScreenshotFile = v, true); }},
        {"--at-frame",
         [&](const std::string& v) {
             uint64_t n;
             return ParseUInt(v, n) && (o.ScreenshotFrame = n, true);
         }},
        {"--window", [&](const std::string& v) { return ParseWindow(v, o.WindowWidth, o.WindowHeight); }},
        {"--scene", [&](const std::string& v) { return !v.empty() && (o.Scene = v, true); }},
        {"--level", [&](const std::string& v) { return !v.empty() && (o.Level = v, true); }},
    };
    const std::map<std::string, bool*> flags{{"--headless", &o.Headless},
                                             {"--autoplay", &o.Autoplay},
                                             {"--validate-content", &o.ValidateContent},
                                             {"--help", &o.Help}};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // "--seed=7" is split at the first '=', so a value may itself contain '='. Words that
        // don't start with "--" are left whole and end up as unknown options.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // A flag takes no value: "--headless=1" skips this branch, is not found among the options
        // with values either, and is reported as unknown.
        if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
            *f->second = true;
            continue;
        }
        auto s = withValue.find(name);
        if (s == withValue.end()) {
            r.Error = "unknown option '" + args[i] + "'";
            return r;
        }
        if (!inlineValue) {
            // The next option is not this one's value ("--frames --data-dir D").
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.Error = "option '" + name + "' needs a value";
                return r;
            }
            // Taking the value advances i, so the loop doesn't read it again as an option. A
            // single dash gets this far: "--seconds -5" is refused by the setter as a bad value,
            // not as a missing one.
            value = args[++i];
        }
        if (!s->second(value)) {
            r.Error = "bad value '" + value + "' for option '" + name + "'";
            return r;
        }
    }
    // Done after the loop, so the two options may come in either order. From here on, a screenshot
    // file implies a frame number, and main dereferences ScreenshotFrame on the strength of that.
    if (!o.ScreenshotFile.empty() && !o.ScreenshotFrame) o.ScreenshotFrame = 1;
    if (o.ScreenshotFrame && o.ScreenshotFile.empty())
        r.Error = "option '--at-frame' needs '--screenshot FILE'";
    return r;
}

std::string CheckStartOptions(const Options& o) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report failure instead of throwing; a folder that
    // can't be examined counts as not existing.
    std::error_code ec;
    if (!o.ContentDir.empty() && !fs::is_directory(o.ContentDir, ec))
        return "the content folder '" + o.ContentDir + "' does not exist";
    if (!o.RecordFile.empty()) {
        // Found out now rather than after the whole run: open it for appending, which keeps any
        // file there as it is until the run writes it.
        const bool existed = fs::exists(o.RecordFile, ec);
        std::ofstream probe(o.RecordFile, std::ios::app);
        if (!probe) return "cannot write the recording '" + o.RecordFile + "'";
        // Closed before the removal, since some platforms refuse to delete an open file. The
        // removal is limited to a file this probe created.
        probe.close();
        if (!existed) fs::remove(o.RecordFile, ec);
    }
    return {};
}

} // namespace Ketch::App
