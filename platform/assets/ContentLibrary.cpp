#include "platform/assets/ContentLibrary.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#ifndef KETCH_SOURCE_CONTENT_DIR
#define KETCH_SOURCE_CONTENT_DIR ""
#endif

namespace fs = std::filesystem;

namespace Platform::Assets {

bool IsContentPath(std::string_view path, std::string& why) {
    if (path.empty()) {
        why = "an empty path names no file";
        return false;
    }
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        why = "path '" + std::string(path) + "' must be relative to the content root, with '/' separators";
        return false;
    }
    for (unsigned char c : path)
        if (c < 0x20) {
            why = "path '" + std::string(path) + "' contains control characters";
            return false;
        }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            why = "path '" + std::string(path) + "' must not have empty, '.' or '..' parts";
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The shared core: cache, loaders and problem list. Templates keep a weak pointer to it.

class ContentLibrary::Core final : public IContentLoader, public std::enable_shared_from_this<Core> {
public:
    Core(fs::path root, const TypeRegistry& types) : Root(std::move(root)), Types(types) {}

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

    using Loader = std::function<std::shared_ptr<void>(const fs::path&, std::string&)>;

    fs::path Root;
    const TypeRegistry& Types;
    std::vector<ContentProblem> Problems;
    bool LogProblems = true;
    std::unordered_map<std::string, Entry> Cache;
    std::vector<std::string> LoadOrder;
    std::vector<std::pair<std::string, Kind>> Stack; // files being loaded, outermost first
    std::unordered_map<TypeId, Loader> Loaders;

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

    bool ReadJson(const std::string& path, Kind kind, Json& out, Fail& fail, std::string& why) {
        std::error_code ec;
        fs::path full = Root / path;
        if (!fs::is_regular_file(full, ec)) {
            fail = Fail::Missing;
            why = std::string(Noun(kind)) + " '" + path + "' does not exist";
            return false;
        }
        std::ifstream in(full, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in) {
            Record(path, "cannot read the file");
            MarkFailed(path, kind);
            fail = Fail::Broken;
            why = std::string(Noun(kind)) + " '" + path + "' does not load";
            return false;
        }
        std::string text = buffer.str();
        try {
            out = Json::parse(text, nullptr, true, true);
        } catch (const Json::parse_error& e) {
            ContentProblem p;
            p.File = path;
            size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
            p.Line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
            size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
            p.Column = int(lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart);
            std::string reason = e.what();
            if (auto c = reason.find("column"); c != std::string::npos)
                if (auto colon = reason.find(": ", c); colon != std::string::npos)
                    reason = reason.substr(colon + 2);
            p.Text = "bad JSON: " + reason;
            Problems.push_back(std::move(p));
            MarkFailed(path, kind);
            fail = Fail::Broken;
            why = std::string(Noun(kind)) + " '" + path + "' does not load";
            return false;
        }
        return true;
    }

    void MarkFailed(const std::string& path, Kind kind) {
        Entry& e = Cache[path];
        e.Type = kind;
        FailEntry(path);
    }

    void FailEntry(const std::string& path) {
        Entry& e = Cache[path];
        if (e.Status == State::Failed) return;
        e.Status = State::Failed;
        e.Config.reset();
        e.Template.reset();
        e.Scene.reset();
        e.Other.reset();
        std::vector<std::string> dependents = std::move(e.Dependents);
        for (const std::string& d : dependents) {
            auto it = Cache.find(d);
            if (it == Cache.end() || it->second.Status == State::Failed) continue;
            Record(d, "it refers to '" + path + "', which does not load");
            FailEntry(d);
        }
    }

    /// Ends the load of `path`: ready when no problem was found.
    bool Finish(const std::string& path, bool ok, Fail& fail, std::string& why) {
        Entry& e = Cache[path];
        if (ok && e.Status == State::Loading) {
            e.Status = State::Ready;
            LoadOrder.push_back(path);
            return true;
        }
        FailEntry(path);
        fail = Fail::Broken;
        why = std::string(Noun(e.Type)) + " '" + path + "' does not load";
        return false;
    }

    /// The cached entry of `path`, or null when it has not been asked for. Sets `fail` when the
    /// entry cannot serve as `kind`.
    Entry* Cached(const std::string& path, Kind kind, Fail& fail, std::string& why) {
        auto it = Cache.find(path);
        if (it == Cache.end()) return nullptr;
        Entry& e = it->second;
        if (e.Status == State::Failed) {
            fail = Fail::Broken;
            why = std::string(Noun(kind)) + " '" + path + "' does not load";
        } else if (e.Type != kind) {
            fail = Fail::WrongKind;
            why = "'" + path + "' is " + WithArticle(e.Type) + ", not " + WithArticle(kind);
        } else if (e.Status == State::Loading && !Stack.empty()) {
            e.Dependents.push_back(Stack.back().first);
        }
        return &e;
    }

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

    std::shared_ptr<ConfigAsset> Config(const std::string& path, Fail& fail, std::string& why) {
        if (!IsContentPath(path, why)) {
            fail = Fail::BadPath;
            return nullptr;
        }
        if (Entry* e = Cached(path, Kind::Config, fail, why)) {
            if (fail != Fail::None) return nullptr;
            std::string chain;
            if (e->Status == State::Loading && ConfigCycle(path, chain)) {
                e->Dependents.pop_back();
                fail = Fail::Cycle;
                why = "config assets refer to each other in a cycle: " + chain;
                return nullptr;
            }
            return e->Config;
        }
        Json j;
        if (!ReadJson(path, Kind::Config, j, fail, why)) return nullptr;
        return ConfigFrom(path, j, fail, why);
    }

    std::shared_ptr<ConfigAsset> ConfigFrom(const std::string& path, const Json& j, Fail& fail,
                                            std::string& why) {
        if (!j.is_object() || !j.contains("type")) {
            fail = Fail::WrongKind;
            why = "'" + path + "' is not a config asset (it has no \"type\")";
            return nullptr;
        }
        ReadContext ctx = MakeContext(path);
        const TypeInfo* type = nullptr;
        {
            ReadContext::FieldScope scope(ctx, "type");
            const Json& name = j["type"];
            std::string whyType;
            if (!name.is_string())
                ctx.Error("expected a type name, got " + DescribeJson(name));
            else if (!(type = Types.Find(name.get<std::string>(), &whyType)))
                ctx.Error(whyType);
            else if (type->Category != TypeCategory::ConfigAsset || !type->CreateAsset) {
                ctx.Error(type->Qualified + (type->Category != TypeCategory::ConfigAsset
                                                 ? " is not a config asset type"
                                                 : " is abstract and cannot be loaded"));
                type = nullptr;
            }
        }
        std::shared_ptr<ConfigAsset> asset;
        if (type) {
            try {
                asset = type->CreateAsset();
            } catch (const std::exception& e) {
                ctx.Error("creating " + type->Qualified + " failed: " + e.what());
            }
        }
        if (!asset) {
            MarkFailed(path, Kind::Config);
            fail = Fail::Broken;
            why = "asset '" + path + "' does not load";
            return nullptr;
        }
        asset->_path = path;
        asset->_name = fs::path(path).stem().string();
        Entry& e = Cache[path];
        e.Type = Kind::Config;
        e.Config = asset;
        Stack.emplace_back(path, Kind::Config);
        void* fields = type->AssetFields(asset.get());
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            ReadContext::FieldScope scope(ctx, it.key());
            const FieldInfo* f = type->Description->Find(it.key());
            if (!f)
                ctx.Error(type->Qualified + " has no such field");
            else
                f->Type->Read(it.value(), f->Address(fields), ctx);
        }
        Stack.pop_back();
        if (ctx.ErrorCount == 0) asset->OnValidate();
        if (!Finish(path, ctx.ErrorCount == 0, fail, why)) return nullptr;
        return asset;
    }

    // Templates and scenes ----------------------------------------------------------------------

    std::shared_ptr<ObjectTemplate> Template(const std::string& path, bool placing, Fail& fail,
                                             std::string& why) {
        if (!IsContentPath(path, why)) {
            fail = Fail::BadPath;
            return nullptr;
        }
        if (Entry* e = Cached(path, Kind::Template, fail, why)) {
            if (fail != Fail::None) return nullptr;
            if (e->Status == State::Loading && placing) {
                e->Dependents.pop_back();
                fail = Fail::Cycle;
                why = "template '" + path + "' would contain itself";
                return nullptr;
            }
            return e->Template;
        }
        Json j;
        if (!ReadJson(path, Kind::Template, j, fail, why)) return nullptr;
        return TemplateFrom(path, j, fail, why);
    }

    std::shared_ptr<ObjectTemplate> TemplateFrom(const std::string& path, const Json& j, Fail& fail,
                                                 std::string& why) {
        if (j.is_object() && (j.contains("type") || j.contains("objects"))) {
            fail = Fail::WrongKind;
            why = "'" + path + "' is " + (j.contains("type") ? "a config asset" : "a scene") +
                  ", not a template";
            return nullptr;
        }
        auto t = std::make_shared<ObjectTemplate>();
        t->_path = path;
        t->_loader = std::weak_ptr<IContentLoader>(shared_from_this());
        Entry& e = Cache[path];
        e.Type = Kind::Template;
        e.Template = t;
        Stack.emplace_back(path, Kind::Template);
        ReadContext ctx = MakeContext(path);
        ParseNode(j, t->_root, "", fs::path(path).stem().string(), ctx);
        // The whole structure exists before any field is checked, so references may point anywhere.
        TreeRefChecker checker(t->_root);
        ctx.Refs = &checker;
        CheckFields(j, t->_root, "", ctx);
        Stack.pop_back();
        if (!Finish(path, ctx.ErrorCount == 0, fail, why)) return nullptr;
        return t;
    }

    std::shared_ptr<SceneAsset> Scene(const std::string& name, Fail& fail, std::string& why) {
        if (!IsContentPath(name, why)) {
            fail = Fail::BadPath;
            why = "scene name: " + why;
            return nullptr;
        }
        std::string path = "scenes/" + name + ".json";
        if (Entry* e = Cached(path, Kind::Scene, fail, why)) {
            if (fail != Fail::None) return nullptr;
            return e->Scene;
        }
        Json j;
        if (!ReadJson(path, Kind::Scene, j, fail, why)) return nullptr;
        auto s = std::make_shared<SceneAsset>();
        s->_path = path;
        s->_loader = std::weak_ptr<IContentLoader>(shared_from_this());
        Entry& e = Cache[path];
        e.Type = Kind::Scene;
        e.Scene = s;
        Stack.emplace_back(path, Kind::Scene);
        ReadContext ctx = MakeContext(path);
        const Json* objects = nullptr;
        if (!j.is_object() || !j.contains("objects")) {
            ctx.Error("expected a scene: an object with \"objects\": [...]");
        } else {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "objects") {
                    ReadContext::FieldScope scope(ctx, it.key());
                    ctx.Error("unknown key; a scene has only \"objects\"");
                }
            ReadContext::FieldScope scope(ctx, "objects");
            if (Detail::ExpectArray(j["objects"], ctx)) objects = &j["objects"];
        }
        if (objects) {
            s->_roots.resize(objects->size());
            for (size_t i = 0; i < objects->size(); ++i)
                ParseNode((*objects)[i], s->_roots[i], "", "Object", ctx);
            TreeRefChecker checker(s->_roots);
            ctx.Refs = &checker;
            for (size_t i = 0; i < objects->size(); ++i)
                CheckFields((*objects)[i], s->_roots[i], "", ctx);
        }
        Stack.pop_back();
        if (!Finish(path, ctx.ErrorCount == 0, fail, why)) return nullptr;
        return s;
    }

    void ParseNode(const Json& j, TemplateNode& node, const std::string& parentPath,
                   const std::string& defaultName, ReadContext& ctx) {
        node.Name = defaultName;
        ctx.ObjectPath = parentPath.empty() ? node.Name : parentPath + "/" + node.Name;
        ctx.Component.clear();
        if (!j.is_object()) {
            ctx.Error("expected an object, got " + DescribeJson(j));
            return;
        }
        if (j.contains("template")) {
            ReadContext::FieldScope scope(ctx, "template");
            const Json& p = j["template"];
            Fail fail = Fail::None;
            std::string why;
            if (!p.is_string())
                ctx.Error("expected a template path, got " + DescribeJson(p));
            else if (!(node.Instance = Template(p.get<std::string>(), true, fail, why)))
                ctx.Error(why);
            else
                node.Name = node.Instance->Root().Name;
            if (j.contains("components") || j.contains("children"))
                ctx.Error("an object that places a template has no components or children of its own");
        }
        if (j.contains("name")) {
            ReadContext::FieldScope scope(ctx, "name");
            if (FieldTypeOf<std::string>().Read(j["name"], &node.Name, ctx))
                node.Overrides |= TemplateNode::kName;
        }
        std::string path = parentPath.empty() ? node.Name : parentPath + "/" + node.Name;
        ctx.ObjectPath = path;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            ReadContext::FieldScope scope(ctx, key);
            if (key == "name" || key == "template" || key == "components" || key == "children") continue;
            if (key == "active") {
                if (FieldTypeOf<bool>().Read(it.value(), &node.Active, ctx))
                    node.Overrides |= TemplateNode::kActive;
            } else if (key == "layer") {
                int layer = 0;
                if (FieldTypeOf<int>().Read(it.value(), &layer, ctx)) {
                    if (layer < 0 || layer > 31)
                        ctx.Error("a layer is 0..31, got " + std::to_string(layer));
                    else {
                        node.Layer = layer;
                        node.Overrides |= TemplateNode::kLayer;
                    }
                }
            } else if (key == "transform") {
                ParseTransform(it.value(), node, ctx);
            } else {
                ctx.Error(
                    "unknown key; an object has name, active, layer, transform, components, children or "
                    "template");
            }
        }
        if (j.contains("components")) {
            ReadContext::FieldScope scope(ctx, "components");
            const Json& list = j["components"];
            if (Detail::ExpectArray(list, ctx)) {
                node.Components.resize(list.size());
                for (size_t i = 0; i < list.size(); ++i) {
                    ReadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
                    ParseComponent(list[i], node.Components[i], ctx);
                }
                ctx.Component.clear();
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            bool isList;
            {
                ReadContext::FieldScope scope(ctx, "children");
                isList = Detail::ExpectArray(list, ctx);
            }
            // Each child names itself by its object path from here on.
            if (isList) {
                node.Children.resize(list.size());
                for (size_t i = 0; i < list.size(); ++i)
                    ParseNode(list[i], node.Children[i], path, "Object", ctx);
            }
        }
    }

    void ParseTransform(const Json& j, TemplateNode& node, ReadContext& ctx) {
        if (!Detail::ExpectObject(j, ctx)) return;
        const FieldType& vec3 = FieldTypeOf<Vec3>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::FieldScope scope(ctx, it.key());
            if (it.key() == "position") {
                if (vec3.Read(it.value(), &node.Position, ctx)) node.Overrides |= TemplateNode::kPosition;
            } else if (it.key() == "rotation") {
                if (vec3.Read(it.value(), &node.Rotation, ctx)) node.Overrides |= TemplateNode::kRotation;
            } else if (it.key() == "scale") {
                if (vec3.Read(it.value(), &node.Scale, ctx)) node.Overrides |= TemplateNode::kScale;
            } else {
                ctx.Error("unknown key; a transform has position, rotation (euler degrees) and scale");
            }
        }
    }

    void ParseComponent(const Json& j, TemplateComponent& c, ReadContext& ctx) {
        ctx.Component.clear();
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx.Error("expected a component {\"type\": \"<type name>\", ...}, got " +
                      (j.is_object() ? j.dump() : DescribeJson(j)));
            return;
        }
        std::string name = j["type"].get<std::string>();
        std::string why;
        const TypeInfo* type = Types.Find(name, &why);
        ctx.Component = type ? type->Qualified : name;
        if (!type) {
            ctx.Error(why);
            return;
        }
        if (type->Category != TypeCategory::Component) {
            ctx.Error(type->Qualified + " is not a component type");
            return;
        }
        if (!type->CreateComponent) {
            ctx.Error(type->Qualified + " is abstract and cannot be added");
            return;
        }
        c.Type = type;
        if (j.contains("enabled")) {
            ReadContext::FieldScope scope(ctx, "enabled");
            FieldTypeOf<bool>().Read(j["enabled"], &c.Enabled, ctx);
        }
    }

    /// Checks the field values of every component in the tree (after the whole tree is known).
    void CheckFields(const Json& j, TemplateNode& node, const std::string& parentPath, ReadContext& ctx) {
        if (!j.is_object() || node.Instance) return;
        std::string path = parentPath.empty() ? node.Name : parentPath + "/" + node.Name;
        if (j.contains("components") && j["components"].is_array()) {
            const Json& list = j["components"];
            for (size_t i = 0; i < list.size() && i < node.Components.size(); ++i) {
                TemplateComponent& c = node.Components[i];
                if (!c.Type) continue;
                ctx.ObjectPath = path;
                ctx.Component = c.Type->Qualified;
                for (auto it = list[i].begin(); it != list[i].end(); ++it) {
                    if (it.key() == "type" || it.key() == "enabled") continue;
                    ReadContext::FieldScope scope(ctx, it.key());
                    const FieldInfo* f = c.Type->Description->Find(it.key());
                    if (!f)
                        ctx.Error(c.Type->Qualified + " has no such field");
                    else if (f->Type->Read(it.value(), nullptr, ctx))
                        c.Values.emplace_back(f, it.value());
                }
            }
            ctx.Component.clear();
        }
        if (j.contains("children") && j["children"].is_array()) {
            const Json& list = j["children"];
            for (size_t i = 0; i < list.size() && i < node.Children.size(); ++i)
                CheckFields(list[i], node.Children[i], path, ctx);
        }
    }

    // Other assets ------------------------------------------------------------------------------

    std::shared_ptr<void> Other(const std::string& path, TypeId type, const std::string& typeName, Fail& fail,
                                std::string& why) {
        if (!IsContentPath(path, why)) {
            fail = Fail::BadPath;
            return nullptr;
        }
        if (Entry* e = Cached(path, Kind::Other, fail, why)) {
            if (fail != Fail::None) return nullptr;
            if (e->OtherType != type) {
                fail = Fail::WrongKind;
                why = "asset '" + path + "' is not a " + typeName;
                return nullptr;
            }
            return e->Other;
        }
        auto loader = Loaders.find(type);
        if (loader == Loaders.end()) {
            fail = Fail::WrongKind;
            why = "no loader is registered for assets of type " + typeName;
            return nullptr;
        }
        std::error_code ec;
        if (!fs::is_regular_file(Root / path, ec)) {
            fail = Fail::Missing;
            why = "asset '" + path + "' does not exist";
            return nullptr;
        }
        std::string error;
        std::shared_ptr<void> asset;
        try {
            asset = loader->second(Root / path, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        Entry& e = Cache[path];
        e.Type = Kind::Other;
        e.OtherType = type;
        if (!asset) {
            Record(path, error.empty() ? "the asset does not load" : error);
            FailEntry(path);
            fail = Fail::Broken;
            why = "asset '" + path + "' does not load";
            return nullptr;
        }
        e.Other = asset;
        e.Status = State::Ready;
        LoadOrder.push_back(path);
        return asset;
    }

    // IContentLoader: references met while reading fields report at the referring field.

    std::shared_ptr<ConfigAsset> LoadConfigAsset(const std::string& path, ReadContext& ctx) override {
        Outer outer(*this);
        Fail fail = Fail::None;
        std::string why;
        auto asset = Config(path, fail, why);
        if (!asset) ctx.Error(why);
        return asset;
    }

    std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& path, ReadContext& ctx) override {
        Outer outer(*this);
        Fail fail = Fail::None;
        std::string why;
        auto t = Template(path, false, fail, why);
        if (!t) ctx.Error(why);
        return t;
    }

    std::shared_ptr<void> LoadOtherAsset(const std::string& path, TypeId type, const std::string& typeName,
                                         ReadContext& ctx) override {
        Outer outer(*this);
        Fail fail = Fail::None;
        std::string why;
        auto asset = Other(path, type, typeName, fail, why);
        if (!asset) ctx.Error(why);
        return asset;
    }

    /// Outermost loads report what is wrong with the file itself, unless its own problems did.
    void ReportFailure(const std::string& path, Fail fail, const std::string& why) {
        if (fail != Fail::None && fail != Fail::Broken) Record(path, why);
    }

    size_t ValidateAll(size_t* files) {
        Outer outer(*this);
        std::vector<std::string> paths;
        std::error_code ec;
        fs::recursive_directory_iterator it(Root, fs::directory_options::skip_permission_denied, ec), end;
        if (ec) Record(Root.string(), "cannot read the content root: " + ec.message());
        for (; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.filename().string().starts_with(".")) {
                if (it->is_directory(ec)) it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && p.extension() == ".json")
                paths.push_back(fs::relative(p, Root, ec).generic_string());
        }
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            if (Cache.count(path)) continue;
            Fail fail = Fail::None;
            std::string why;
            Json j;
            if (path.starts_with("scenes/"))
                Scene(path.substr(7, path.size() - 7 - 5), fail, why);
            else if (!ReadJson(path, Kind::Template, j, fail, why))
                continue;
            else if (j.is_object() && j.contains("type"))
                ConfigFrom(path, j, fail, why);
            else
                TemplateFrom(path, j, fail, why);
            ReportFailure(path, fail, why);
        }
        if (files) *files = paths.size();
        return Problems.size();
    }

private:
    int _depth = 0;
    size_t _logged = 0;
};

// ---------------------------------------------------------------------------------------------

ContentLibrary::ContentLibrary(fs::path root, const TypeRegistry& types)
    : _core(std::make_shared<Core>(std::move(root), types)) {}

ContentLibrary::~ContentLibrary() = default;

const fs::path& ContentLibrary::Root() const {
    return _core->Root;
}
const TypeRegistry& ContentLibrary::Types() const {
    return _core->Types;
}
const std::vector<ContentProblem>& ContentLibrary::Problems() const {
    return _core->Problems;
}
void ContentLibrary::SetLogProblems(bool log) {
    _core->LogProblems = log;
}

std::shared_ptr<ConfigAsset> ContentLibrary::LoadConfigAsset(std::string_view path) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, p(path);
    auto asset = _core->Config(p, fail, why);
    _core->ReportFailure(p, fail, why);
    return asset;
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::LoadTemplate(std::string_view path) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, p(path);
    std::shared_ptr<const ObjectTemplate> t = _core->Template(p, false, fail, why);
    _core->ReportFailure(p, fail, why);
    return t;
}

std::shared_ptr<const SceneAsset> ContentLibrary::LoadScene(std::string_view name) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, n(name);
    auto scene = _core->Scene(n, fail, why);
    if (!scene && fail != Core::Fail::Broken)
        _core->Record(fail == Core::Fail::BadPath ? n : "scenes/" + n + ".json", why);
    return scene;
}

bool ContentLibrary::HasScene(std::string_view name) const {
    std::string why;
    std::error_code ec;
    return IsContentPath(name, why) &&
           fs::is_regular_file(_core->Root / ("scenes/" + std::string(name) + ".json"), ec);
}

bool ContentLibrary::BuildScene(Engine& engine, std::string_view name) {
    auto scene = LoadScene(name);
    if (!scene) return false;
    scene->Build(engine);
    return true;
}

void ContentLibrary::Attach(Engine& engine) {
    std::weak_ptr<Core> weak = _core;
    ContentLibrary* self = this;
    engine.SetSceneProvider([weak, self](Engine& e, Scene& scene) {
        if (weak.expired()) {
            Log::Error("Scene '" + scene.Name + "': the content library is gone");
            return false;
        }
        return self->BuildScene(e, scene.Name);
    });
    engine.SetService<ContentLibrary>(this);
}

void ContentLibrary::ReportWrongType(std::string_view path, const std::string& expected) {
    Core::Outer outer(*_core);
    _core->Record(std::string(path), "the asset is not a " + expected);
}

void ContentLibrary::ForEachLoadedConfig(
    const std::function<bool(const std::shared_ptr<ConfigAsset>&)>& visit) const {
    for (const std::string& path : _core->LoadOrder) {
        auto it = _core->Cache.find(path);
        if (it == _core->Cache.end() || it->second.Status != Core::State::Ready || !it->second.Config)
            continue;
        if (visit(it->second.Config)) return;
    }
}

void ContentLibrary::RegisterLoaderErased(
    TypeId type, std::function<std::shared_ptr<void>(const fs::path&, std::string&)> load) {
    _core->Loaders[type] = std::move(load);
}

size_t ContentLibrary::ValidateAll(size_t* files) {
    return _core->ValidateAll(files);
}

fs::path DefaultContentRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside;
    }
    fs::path source = KETCH_SOURCE_CONTENT_DIR;
    if (!source.empty() && fs::is_directory(source, ec)) return source;
    return "content";
}

int RunContentValidation(const fs::path& root, const TypeRegistry& types, std::ostream& summary,
                         std::ostream& problems) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems << "content root '" << root.string() << "' is not a directory\n";
        return 1;
    }
    ContentLibrary library(root, types);
    library.SetLogProblems(false);
    size_t files = 0;
    size_t count = library.ValidateAll(&files);
    for (const ContentProblem& p : library.Problems())
        problems << p.Message() << '\n';
    summary << "content '" << root.string() << "': " << files << (files == 1 ? " file" : " files")
            << " checked, " << count << (count == 1 ? " problem" : " problems") << '\n';
    return count == 0 ? 0 : 1;
}

} // namespace Platform::Assets
