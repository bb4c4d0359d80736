#pragma once
// The data directory: where the prefs store and the analytics log live.

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform::Storage {

/// $XDG_DATA_HOME/<appName> (when set and absolute), else $HOME/.local/share/<appName>; empty when
/// neither variable is usable.
std::filesystem::path DefaultDataDirectory(std::string_view appName);

/// Creates `dir` and its parents when missing. False with `error` set when it cannot.
bool EnsureDirectory(const std::filesystem::path& dir, std::string& error);

} // namespace Platform::Storage
