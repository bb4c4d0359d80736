#include "game/configs/ContentRules.h"

#include "game/configs/LevelsConfig.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using Platform::Assets::ContentProblem;

namespace Ketch::Configs {

namespace {

std::string Pair(Platform::IVec2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

/// Paths (under the root, '/'-separated) of the JSON files outside scenes/ and hidden folders.
std::vector<std::string> AssetFiles(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename().string().starts_with(".")) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || p.extension() != ".json") continue;
        std::string rel = fs::relative(p, root, ec).generic_string();
        if (!ec && !rel.starts_with("scenes/")) paths.push_back(std::move(rel));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

/// The "type" a config asset file names; empty for other files and files that do not parse.
std::string DeclaredType(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Platform::Assets::Json j = Platform::Assets::Json::parse(text, nullptr, false, true);
    if (!j.is_object()) return {};
    auto type = j.find("type");
    return type != j.end() && type->is_string() ? type->get<std::string>() : std::string();
}

} // namespace

void CheckLevelsConfig(const LevelsConfig& levels, std::vector<ContentProblem>& problems) {
    ContentProblem p;
    p.File = levels.AssetPath();
    if (levels.Levels.empty()) {
        // The game cannot start a round without a level.
        p.Field = "Levels";
        p.Text = "the list of levels is empty; the game needs at least one";
        problems.push_back(p);
    }
    if (!levels.ShowInterval()) return;
    p.Field = "Interval";
    if (levels.Levels.empty()) {
        p.Text = "WhenAllLevelsCompletedChoose picks from Interval, but Levels is empty";
        problems.push_back(std::move(p));
        return;
    }
    Platform::IVec2 fitting = levels.ClampedInterval();
    if (fitting == levels.Interval) return;
    p.Text = "Interval " + Pair(levels.Interval) + " does not lie in the " +
             std::to_string(levels.Levels.size()) + " levels (positions 0.." +
             std::to_string(levels.Levels.size() - 1) + "); the nearest that does is " + Pair(fitting);
    problems.push_back(std::move(p));
}

std::vector<ContentProblem> CheckContentRules(Platform::Assets::ContentLibrary& library) {
    std::vector<ContentProblem> problems;
    for (const std::string& path : AssetFiles(library.Root())) {
        const std::string type = DeclaredType(library.Root() / path);
        if (type.empty()) continue;
        const Platform::Assets::TypeInfo* info = library.Types().Find(type);
        if (!info || !info->IsA<LevelsConfig>()) continue;
        if (auto levels = library.LoadConfig<LevelsConfig>(path)) CheckLevelsConfig(*levels, problems);
    }
    return problems;
}

} // namespace Ketch::Configs
