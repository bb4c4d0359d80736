#include "platform/assets/ContentCache.h"

namespace fs = std::filesystem;

namespace Platform::Assets {

std::shared_ptr<ConfigAsset> ContentLibrary::Core::Config(const std::string& path, Fail& fail,
                                                          std::string& why) {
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

std::shared_ptr<ConfigAsset> ContentLibrary::Core::ConfigFrom(const std::string& path, const Json& j,
                                                              Fail& fail, std::string& why) {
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

std::shared_ptr<ObjectTemplate> ContentLibrary::Core::Template(const std::string& path, bool placing,
                                                               Fail& fail, std::string& why) {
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

std::shared_ptr<ObjectTemplate> ContentLibrary::Core::TemplateFrom(const std::string& path, const Json& j,
                                                                   Fail& fail, std::string& why) {
    if (j.is_object() && (j.contains("type") || j.contains("objects"))) {
        fail = Fail::WrongKind;
        why = "'" + path + "' is " + (j.contains("type") ? "a config asset" : "a scene") + ", not a template";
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

std::shared_ptr<SceneAsset> ContentLibrary::Core::Scene(const std::string& name, Fail& fail,
                                                        std::string& why) {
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

void ContentLibrary::Core::ParseNode(const Json& j, TemplateNode& node, const std::string& parentPath,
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
            ctx.Error("unknown key; an object has name, active, layer, transform, components, children or "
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
        // A bound on the nesting keeps a runaway file from exhausting the stack here and in every
        // walk of the tree after.
        if (isList && !list.empty() && NodeDepth >= kMaxNodeDepth) {
            ReadContext::FieldScope scope(ctx, "children");
            ctx.Error("objects are nested more than " + std::to_string(kMaxNodeDepth) + " deep");
            isList = false;
        }
        // Each child names itself by its object path from here on.
        if (isList) {
            node.Children.resize(list.size());
            ++NodeDepth;
            for (size_t i = 0; i < list.size(); ++i)
                ParseNode(list[i], node.Children[i], path, "Object", ctx);
            --NodeDepth;
        }
    }
}

void ContentLibrary::Core::ParseTransform(const Json& j, TemplateNode& node, ReadContext& ctx) {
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

void ContentLibrary::Core::ParseComponent(const Json& j, TemplateComponent& c, ReadContext& ctx) {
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

void ContentLibrary::Core::CheckFields(const Json& j, TemplateNode& node, const std::string& parentPath,
                                       ReadContext& ctx) {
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

} // namespace Platform::Assets
