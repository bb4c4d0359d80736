#pragma once
// The content library: loads config assets, object templates and scenes from JSON files under one
// content root, checks them fully, and caches them by path (each file is read once; everything that
// names it shares it). Every problem names the file, the object path and the field, is logged as
// an error and kept in Problems(); a file with problems does not load (null), nothing throws.
//
// File forms:
//   config asset   {"type": "Ketch::Configs::CoreConfig", "<field>": value, ...}
//   template       one object: {"name", "active", "layer", "transform": {"position", "rotation"
//                  (euler degrees), "scale"}, "components": [{"type", "enabled", "<field>": value}],
//                  "children": [objects]}; an object may instead place a template:
//                  {"template": "templates/gun.json", "name", "active", "layer", "transform"}
//   scene          {"objects": [objects]} under scenes/; scene "X" is scenes/X.json
// Files may carry // and /* */ comments.
//
// One library serves an engine (Attach): scene loads by name go through it, and code finds it as
// the engine's ContentLibrary service, so it must outlive that engine. Templates that outlive the
// library still instantiate; their asset lookups then fail with an error, not a crash.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/FieldType.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/assets/TypeRegistry.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Engine;
}

namespace Platform::Assets {

class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root, const TypeRegistry& types = TypeRegistry::Global());
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& Root() const;
    const TypeRegistry& Types() const;

    /// Paths are relative to the content root, with '/' separators ("configs/core.json").
    std::shared_ptr<ConfigAsset> LoadConfigAsset(std::string_view path);
    /// A config asset of type T (or derived); null with an error when it is of another type.
    template <class T> std::shared_ptr<T> LoadConfig(std::string_view path) {
        auto asset = LoadConfigAsset(path);
        if (!asset) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) ReportWrongType(path, TypeName<T>::Qualified());
        return typed;
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    /// Scene "X" is the file scenes/X.json.
    std::shared_ptr<const SceneAsset> LoadScene(std::string_view name);
    bool HasScene(std::string_view name) const;
    /// Loads scene `name` and makes its objects in the engine's active scene; false when it does
    /// not load (nothing is made then).
    bool BuildScene(Engine& engine, std::string_view name);
    /// Makes engine.LoadSceneNow("X") load scenes/X.json, and sets this library as the engine's
    /// ContentLibrary service.
    void Attach(Engine& engine);

    /// The first loaded config asset of type T, in load order; null when none is loaded.
    template <class T> std::shared_ptr<T> FindLoaded() const {
        std::shared_ptr<T> found;
        ForEachLoadedConfig([&](const std::shared_ptr<ConfigAsset>& a) {
            found = std::dynamic_pointer_cast<T>(a);
            return found != nullptr;
        });
        return found;
    }

    /// A loader for assets that are not config assets (AssetRef<T> with T not a ConfigAsset).
    template <class T>
    void RegisterLoader(
        std::function<std::shared_ptr<T>(const std::filesystem::path& file, std::string& error)> load) {
        RegisterLoaderErased(TypeIdOf<T>(),
                             [load = std::move(load)](const std::filesystem::path& file, std::string& error)
                                 -> std::shared_ptr<void> { return load(file, error); });
    }

    /// Loads every .json file under the root (scenes/ as scenes, files with "type" as config
    /// assets, the others as templates). Returns the number of problems; `files` gets the count
    /// of files checked.
    size_t ValidateAll(size_t* files = nullptr);
    const std::vector<ContentProblem>& Problems() const;
    /// Problems are logged as errors unless this is off (the validation command prints them itself).
    void SetLogProblems(bool log);

private:
    class Core;
    void ReportWrongType(std::string_view path, const std::string& expected);
    void ForEachLoadedConfig(const std::function<bool(const std::shared_ptr<ConfigAsset>&)>& visit) const;
    void RegisterLoaderErased(
        TypeId type, std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string&)> load);
    std::shared_ptr<Core> _core;
};

/// Whether `path` is a plain relative path under the content root (no "..", no absolute paths,
/// no empty parts); `why` says what is wrong when not.
bool IsContentPath(std::string_view path, std::string& why);

/// The default content root: content/ next to the executable when there is one, else the source
/// tree's content/, else ./content.
std::filesystem::path DefaultContentRoot();

/// Loads everything under `root`, prints each problem to `problems` and a summary to `summary`.
/// Returns 0 when there are none, 1 otherwise.
int RunContentValidation(const std::filesystem::path& root, const TypeRegistry& types, std::ostream& summary,
                         std::ostream& problems);

} // namespace Platform::Assets
