#pragma once
// Base of config assets: plain data objects that designers author as JSON files under the content
// root ({"type": "Ketch::Configs::CoreConfig", "ManualJump": true, ...}). A config asset is loaded
// once, cached by its path and shared by everything that refers to it; treat it as read-only.
// Derived types describe their fields with a static Describe(Fields<T>&) and are registered in the
// TypeRegistry like components.

#include <string>

namespace Platform::Assets {

class ConfigAsset {
public:
    ConfigAsset() = default;
    ConfigAsset(const ConfigAsset&) = delete;
    ConfigAsset& operator=(const ConfigAsset&) = delete;
    virtual ~ConfigAsset() = default;

    /// The file it was loaded from, under the content root ("configs/core.json").
    const std::string& AssetPath() const { return _path; }
    /// The file name without folder and extension ("core").
    const std::string& AssetName() const { return _name; }

    /// Runs once the fields are read, before anyone sees the asset: the place to clamp or tidy
    /// designer values the way the authoring tool would.
    virtual void OnValidate() {}

private:
    friend class ContentLibrary;
    std::string _path;
    std::string _name;
};

} // namespace Platform::Assets
