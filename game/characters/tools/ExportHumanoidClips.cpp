// animation_export_clips CONTENT_DIR: writes the humanoid's procedural clips to
// CONTENT_DIR/animations/<clip>.json and its animator controllers to
// CONTENT_DIR/characters/{player,enemy}_animator.json.

#include "game/characters/HumanoidClips.h"
#include "platform/animation/AnimationClipAsset.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

// True for an empty array as well, so Print tests for emptiness itself.
bool AllNumbers(const json& j) {
    for (const json& e : j)
        if (!e.is_number()) return false;
    return true;
}

// Indented JSON with each array of numbers (a key) on one line, so the files read and diff well.
void Print(const json& j, std::string& out, int depth) {
    const std::string pad(size_t(depth) * 2, ' '), inner(size_t(depth + 1) * 2, ' ');
    // An array holding even one non-number is spread over several lines, and its elements are
    // printed one level deeper. Empty containers, scalars and purely numeric arrays fall through
    // to the compact dump at the end.
    if (j.is_array() && !j.empty() && !AllNumbers(j)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += inner;
            Print(j[i], out, depth + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Dumping the key as a JSON string adds the quotes and escapes special characters.
            out += inner + json(it.key()).dump() + ": ";
            Print(it.value(), out, depth + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else {
        out += j.dump();
    }
}

bool Write(const std::filesystem::path& file, const json& j) {
    // Binary mode keeps '\n' as it is on every platform, so exports do not differ in line endings.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string text;
    Print(j, text, 0);
    out << text << '\n';
    // A stream that failed to open stays failed through the writing, so this test catches that
    // case too.
    if (!out) std::fprintf(stderr, "animation_export_clips: cannot write %s\n", file.string().c_str());
    return bool(out);
}

} // namespace

// Exits with 0 when all went well, 1 when a write failed and 2 for bad arguments.
int main(int argc, char** argv) {
    using namespace Platform::Animation;
    using namespace Ketch::Characters;
    if (argc != 2) {
        std::fprintf(stderr, "usage: animation_export_clips CONTENT_DIR\n");
        return 2;
    }
    const std::filesystem::path content(argv[1]);
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
        std::fprintf(stderr, "animation_export_clips: %s is not a folder\n", argv[1]);
        return 2;
    }
    // An error here is not reported at once; a folder that could not be made shows up as failed
    // writes below.
    std::filesystem::create_directories(content / "animations", ec);
    std::filesystem::create_directories(content / "characters", ec);
    // Write stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round, the first failure would skip every later file.
    bool ok = true;
    for (auto& clip : HumanoidClips::Make())
        ok = Write(content / "animations" / (clip->Name + ".json"), AnimationClipAsset::ToJson(*clip)) && ok;
    ok = Write(content / "characters" / "player_animator.json", HumanoidClips::PlayerControllerJson()) && ok;
    ok = Write(content / "characters" / "enemy_animator.json", HumanoidClips::EnemyControllerJson()) && ok;
    return ok ? 0 : 1;
}
