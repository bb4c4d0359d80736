#pragma once
// ketch --validate-content: every content file under the root, the game's content rules, and
// the project settings under project/ (which are settings files, not content assets).

#include "platform/assets/TypeRegistry.h"

#include <filesystem>
#include <iosfwd>

namespace Ketch::AppManagers {

/// Prints each problem to `problems` and a summary to `summary`; 0 when there are none, else 1.
int RunContentValidation(const std::filesystem::path& root, const Platform::Assets::TypeRegistry& types,
                         std::ostream& summary, std::ostream& problems);

} // namespace Ketch::AppManagers
