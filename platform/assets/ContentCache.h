#pragma once
// Inside the content library: its shared core. Templates and scenes keep a weak pointer to it.
//   ContentCache.cpp       the cache of files by path, their load states and the problem list
//   ContentReader.cpp      config assets, templates and scenes read from JSON
//   ContentValidation.cpp  loading everything under the root to check it
// Not for use outside platform/assets.

#include "platform/assets/ContentLibrary.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform::Assets {

class ContentLibrary::Core final : public IContentLoader, public std::enable_shared_from_this<Core> {
public:
    Core(std::filesystem::path root, const TypeRegistry& types) : Root(std::move(root)), Types(types) {}

    enum class Kind { Config, Template, Scene, Other };
    enum class State { Loading, Ready, Failed };
    enum class Fail { None, BadPath, Missing, WrongKind, Cycle, Broken };

    struct Entry {
        Kind Type = Kind::Config;
        State Status = State::Loading;
        std::shared_ptr<ConfigAsset> Config;
        std::shared_ptr<ObjectTemplate> Template;
        std::shared_ptr<SceneAsset> Scene;
        std::shared_ptr<void> Other;
        TypeId OtherType = TypeIdOf<void>();
        // Files that took this one while it was still loading; they fail with it.
        std::vector<std::string> Dependents;
    };

    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path&, std::string&)>;

    std::filesystem::path Root;
    const TypeRegistry& Types;
    std::vector<ContentProblem> Problems;
    bool LogProblems = true;
    std::unordered_map<std::string, Entry> Cache;
    std::vector<std::string> LoadOrder;
    std::vector<std::pair<std::string, Kind>> Stack; // files being loaded, outermost first
    std::unordered_map<TypeId, Loader> Loaders;
    /// How deep objects may nest in one file; the reader's depth while it reads children.
    static constexpr int kMaxNodeDepth = 256;
    int NodeDepth = 0;

    /// Logs the problems found by an outermost call once it ends.
    class Outer {
    public:
        explicit Outer(Core& core) : _core(core) { ++_core._depth; }
        ~Outer() {
            if (--_core._depth == 0) _core.FlushLog();
        }
        Outer(const Outer&) = delete;
        Outer& operator=(const Outer&) = delete;

    private:
        Core& _core;
    };

    void FlushLog() {
        if (LogProblems)
            for (size_t i = _logged; i < Problems.size(); ++i)
                Log::Error(Problems[i].Message());
        _logged = Problems.size();
    }

    void Record(std::string file, std::string text) {
        ContentProblem p;
        p.File = std::move(file);
        p.Text = std::move(text);
        Problems.push_back(std::move(p));
    }

    ReadContext MakeContext(const std::string& path) {
        ReadContext ctx;
        ctx.File = path;
        ctx.Problems = &Problems;
        ctx.Loader = this;
        return ctx;
    }

    /// "asset", "template", ... and the same with an article, for messages.
    static const char* Noun(Kind kind) {
        static const char* const nouns[] = {"asset", "template", "scene", "asset"};
        return nouns[int(kind)];
    }
    static const char* WithArticle(Kind kind) {
        static const char* const names[] = {"a config asset", "a template", "a scene", "an asset"};
        return names[int(kind)];
    }

    // Files -------------------------------------------------------------------------------------

    bool ReadJson(const std::string& path, Kind kind, Json& out, Fail& fail, std::string& why);

    void MarkFailed(const std::string& path, Kind kind);

    void FailEntry(const std::string& path);

    /// Ends the load of `path`: ready when no problem was found.
    bool Finish(const std::string& path, bool ok, Fail& fail, std::string& why);

    /// The cached entry of `path`, or null when it has not been asked for. Sets `fail` when the
    /// entry cannot serve as `kind`.
    Entry* Cached(const std::string& path, Kind kind, Fail& fail, std::string& why);

    /// Whether the files from `path` to the top of the stack are all config assets (a cycle of
    /// shared ownership, which is refused).
    bool ConfigCycle(const std::string& path, std::string& chain) const {
        auto it = std::find_if(Stack.begin(), Stack.end(), [&](auto& s) { return s.first == path; });
        if (it == Stack.end()) return false;
        chain.clear();
        for (auto i = it; i != Stack.end(); ++i) {
            if (i->second != Kind::Config) return false;
            chain += i->first + " -> ";
        }
        chain += path;
        return true;
    }

    // Config assets -------------------------------------------------------------------------------

    std::shared_ptr<ConfigAsset> Config(const std::string& path, Fail& fail, std::string& why);

    std::shared_ptr<ConfigAsset> ConfigFrom(const std::string& path, const Json& j, Fail& fail,
                                            std::string& why);

    // Templates and scenes ----------------------------------------------------------------------

    std::shared_ptr<ObjectTemplate> Template(const std::string& path, bool placing, Fail& fail,
                                             std::string& why);

    std::shared_ptr<ObjectTemplate> TemplateFrom(const std::string& path, const Json& j, Fail& fail,
                                                 std::string& why);

    std::shared_ptr<SceneAsset> Scene(const std::string& name, Fail& fail, std::string& why);

    void ParseNode(const Json& j, TemplateNode& node, const std::string& parentPath,
                   const std::string& defaultName, ReadContext& ctx);

    void ParseTransform(const Json& j, TemplateNode& node, ReadContext& ctx);

    void ParseComponent(const Json& j, TemplateComponent& c, ReadContext& ctx);

    /// Checks the field values of every component in the tree (after the whole tree is known).
    void CheckFields(const Json& j, TemplateNode& node, const std::string& parentPath, ReadContext& ctx);

    // Other assets ------------------------------------------------------------------------------

    std::shared_ptr<void> Other(const std::string& path, TypeId type, const std::string& typeName, Fail& fail,
                                std::string& why);

    // IContentLoader: references met while reading fields report at the referring field.

    std::shared_ptr<ConfigAsset> LoadConfigAsset(const std::string& path, ReadContext& ctx) override;

    std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& path, ReadContext& ctx) override;

    std::shared_ptr<void> LoadOtherAsset(const std::string& path, TypeId type, const std::string& typeName,
                                         ReadContext& ctx) override;

    /// Outermost loads report what is wrong with the file itself, unless its own problems did.
    void ReportFailure(const std::string& path, Fail fail, const std::string& why);

    size_t ValidateAll(size_t* files);

private:
    int _depth = 0;
    size_t _logged = 0;
};

} // namespace Platform::Assets
