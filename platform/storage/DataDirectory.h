#pragma once
// The data directory: where the prefs store and the analytics log live.

#include <filesystem>
#include <string>

namespace Platform::Storage {

/// $XDG_DATA_HOME/ketch (when set and absolute), else $HOME/.local/share/ketch; empty when neither
/// variable is usable.
std::filesystem::path DefaultDataDirectory();

/// Creates `dir` and its parents when missing. False with `error` set when it cannot.
bool EnsureDirectory(const std::filesystem::path& dir, std::string& error);

} // namespace Platform::Storage
