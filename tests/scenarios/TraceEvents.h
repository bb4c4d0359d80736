#pragma once
// The JSON lines of a `--trace` file, one object each; lines that do not parse are skipped.

#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <vector>

namespace Platform::Testing {

inline std::vector<nlohmann::json> TraceEvents(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(TempDir::Read(file));
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object()) events.push_back(std::move(e));
    }
    return events;
}

} // namespace Platform::Testing
