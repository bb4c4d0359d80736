#include "game/app/ContentValidation.h"

#include "game/configs/ContentRules.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/physics/PhysicsSettings.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Platform::Assets::ContentProblem;

namespace Ketch::AppManagers {

namespace {
constexpr const char* kPhysicsSettings = "project/physics.json";
}

int RunContentValidation(const fs::path& root, const Platform::Assets::TypeRegistry& types,
                         std::ostream& summary, std::ostream& problems) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems << "content root '" << root.string() << "' is not a directory\n";
        return 1;
    }
    Platform::Assets::ContentLibrary library(root, types);
    library.SetLogProblems(false);
    size_t files = 0;
    library.ValidateAll(&files);
    // The library reads every file as content; project settings have their own readers.
    std::vector<ContentProblem> all;
    std::copy_if(library.Problems().begin(), library.Problems().end(), std::back_inserter(all),
                 [](const ContentProblem& p) { return !p.File.starts_with("project/"); });
    std::vector<ContentProblem> rules = Configs::CheckContentRules(library);
    all.insert(all.end(), rules.begin(), rules.end());
    if (fs::exists(root / kPhysicsSettings, ec)) {
        Platform::Physics::PhysicsSettings settings;
        std::string error;
        if (!Platform::Physics::PhysicsSettings::LoadFile((root / kPhysicsSettings).string(), settings,
                                                          error))
            all.push_back({.File = kPhysicsSettings, .Text = error});
    }
    for (const ContentProblem& p : all)
        problems << p.Message() << '\n';
    summary << "content '" << root.string() << "': " << files << (files == 1 ? " file" : " files")
            << " checked, " << all.size() << (all.size() == 1 ? " problem" : " problems") << '\n';
    return all.empty() ? 0 : 1;
}

} // namespace Ketch::AppManagers
