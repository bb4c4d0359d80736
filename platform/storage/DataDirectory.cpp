#include "platform/storage/DataDirectory.h"

#include <cstdlib>

namespace Platform::Storage {

std::filesystem::path DefaultDataDirectory(std::string_view appName) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path p(xdg);
        if (p.is_absolute()) return p / appName;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::filesystem::path p(home);
        if (p.is_absolute()) return p / ".local" / "share" / appName;
    }
    return {};
}

bool EnsureDirectory(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = ec ? ec.message() : "not a directory";
        return false;
    }
    return true;
}

} // namespace Platform::Storage
