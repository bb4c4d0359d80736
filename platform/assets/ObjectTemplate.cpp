#include "platform/assets/ObjectTemplate.h"

#include "platform/assets/References.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <exception>

namespace Platform::Assets {

const std::string& TemplateNode::EffectiveName() const {
    return Instance && !(Overrides & kName) ? Instance->Root().EffectiveName() : Name;
}

const std::vector<TemplateNode>& TemplateNode::EffectiveChildren() const {
    return Instance ? Instance->Root().EffectiveChildren() : Children;
}

const std::vector<TemplateComponent>& TemplateNode::EffectiveComponents() const {
    return Instance ? Instance->Root().EffectiveComponents() : Components;
}

namespace {

std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return parts;
}

/// Resolves paths in a fresh copy of a template (below its root) or of a scene (from its roots).
class LiveResolver final : public IRefResolver {
public:
    explicit LiveResolver(SceneObject& root) : _root(&root) {}
    explicit LiveResolver(const std::vector<SceneObject*>& roots) : _roots(&roots) {}

    bool Check(std::string_view, ComponentFilter, std::string_view, std::string&) const override {
        return false;
    }
    SceneObject* Resolve(std::string_view path) const override {
        if (_root) {
            if (SplitPath(path).empty()) return _root;
            Transform* t = _root->GetTransform().Find(path);
            return t ? &t->Object() : nullptr;
        }
        auto parts = SplitPath(path);
        if (parts.empty()) return nullptr;
        for (SceneObject* r : *_roots) {
            if (!r->IsAlive() || r->Name() != parts[0]) continue;
            size_t rest = path.find(parts[0]) + parts[0].size();
            if (Transform* t = r->GetTransform().Find(path.substr(rest))) return &t->Object();
            return nullptr;
        }
        return nullptr;
    }

private:
    SceneObject* _root = nullptr;
    const std::vector<SceneObject*>* _roots = nullptr;
};

struct PendingFields {
    Behaviour* Component;
    void* Fields;
    const TemplateComponent* Source;
};

void ApplyNodeOverrides(SceneObject& o, const TemplateNode& node, uint8_t which) {
    Transform& t = o.GetTransform();
    if (which & TemplateNode::kName) o.SetName(node.Name);
    if (which & TemplateNode::kPosition) t.SetLocalPosition(node.Position);
    if (which & TemplateNode::kRotation) t.SetLocalEulerAngles(node.Rotation);
    if (which & TemplateNode::kScale) t.SetLocalScale(node.Scale);
    if (which & TemplateNode::kLayer) o.SetLayer(node.Layer);
    if (which & TemplateNode::kActive) o.SetActive(node.Active);
}

SceneObject& CreateNode(Engine& engine, const TemplateNode& node, Transform* parent,
                        std::vector<PendingFields>& pending) {
    if (node.Instance) {
        SceneObject& o = node.Instance->Instantiate(engine, parent);
        ApplyNodeOverrides(o, node, node.Overrides);
        return o;
    }
    SceneObject& o = engine.CreateObject(node.Name, parent);
    ApplyNodeOverrides(o, node,
                       TemplateNode::kPosition | TemplateNode::kRotation | TemplateNode::kScale |
                           TemplateNode::kLayer | TemplateNode::kActive);
    for (const TemplateComponent& c : node.Components) {
        try {
            Behaviour& b = o.AddComponentDynamic(c.Type->CreateComponent(), c.Type->HandlerMask);
            if (!c.Enabled) b.SetEnabled(false);
            pending.push_back({&b, c.Type->ComponentFields(&b), &c});
        } catch (const std::exception& e) {
            Log::Error("Creating " + c.Type->Qualified + " on '" + node.Name + "' failed: " + e.what());
        }
    }
    for (const TemplateNode& child : node.Children)
        CreateNode(engine, child, &o.GetTransform(), pending);
    return o;
}

/// Reads the checked field values into the new components; references resolve into this copy.
void ApplyFields(const std::vector<PendingFields>& pending, const IRefResolver& resolver,
                 const std::weak_ptr<IContentLoader>& loader, const std::string& file,
                 const Transform* root) {
    std::shared_ptr<IContentLoader> content = loader.lock();
    std::vector<ContentProblem> problems;
    ReadContext ctx;
    ctx.File = file;
    ctx.Problems = &problems;
    ctx.Loader = content.get();
    ctx.Refs = &resolver;
    for (const PendingFields& p : pending) {
        ctx.Component = p.Source->Type->Qualified;
        size_t before = problems.size();
        for (auto& [field, value] : p.Source->Values) {
            ReadContext::FieldScope scope(ctx, field->Name);
            field->Type->Read(value, field->Address(p.Fields), ctx);
        }
        if (problems.size() != before) {
            std::string path = p.Component->Object().Name(), below;
            if (root && Detail::PathFromRoot(*root, p.Component->Object(), below))
                path = root->Object().Name() + (below.empty() ? "" : "/" + below);
            for (size_t i = before; i < problems.size(); ++i)
                problems[i].ObjectPath = path;
        }
    }
    for (auto& p : problems)
        Log::Error(p.Message());
}

} // namespace

SceneObject& ObjectTemplate::Instantiate(Engine& engine, Transform* parent) const {
    Engine::BuildScope build(engine);
    std::vector<PendingFields> pending;
    SceneObject& root = CreateNode(engine, _root, parent, pending);
    LiveResolver resolver(root);
    ApplyFields(pending, resolver, _loader, _path, &root.GetTransform());
    return root;
}

SceneObject& ObjectTemplate::Instantiate(Engine& engine, const Vec3& position, const Quat& rotation,
                                         Transform* parent) const {
    Engine::BuildScope build(engine);
    SceneObject& root = Instantiate(engine, parent);
    root.GetTransform().SetPositionAndRotation(position, rotation);
    return root;
}

void SceneAsset::Build(Engine& engine) const {
    Engine::BuildScope build(engine);
    std::vector<PendingFields> pending;
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const TemplateNode& node : _roots)
        roots.push_back(&CreateNode(engine, node, nullptr, pending));
    LiveResolver resolver(roots);
    ApplyFields(pending, resolver, _loader, _path, nullptr);
}

bool TreeRefChecker::Check(std::string_view path, ComponentFilter filter, std::string_view componentName,
                           std::string& why) const {
    const TemplateNode* node = _root;
    const std::vector<TemplateNode>* level = _root ? &_root->EffectiveChildren() : _roots;
    std::string walked;
    for (std::string_view part : SplitPath(path)) {
        const TemplateNode* found = nullptr;
        for (const TemplateNode& candidate : *level) {
            if (candidate.EffectiveName() != part) continue;
            if (found) {
                why = "reference '" + std::string(path) + "' is ambiguous: " +
                      (walked.empty() ? std::string(_root ? "the root" : "the scene") : "'" + walked + "'") +
                      " has two children named '" + std::string(part) + "'";
                return false;
            }
            found = &candidate;
        }
        if (!found) {
            why = "dangling reference '" + std::string(path) + "': " +
                  (walked.empty()
                       ? std::string(_root ? "the template root has no child" : "the scene has no object")
                       : "'" + walked + "' has no child") +
                  " named '" + std::string(part) + "'";
            return false;
        }
        walked += (walked.empty() ? "" : "/") + std::string(part);
        node = found;
        level = &found->EffectiveChildren();
    }
    if (!node) {
        why = "an empty reference names no object of a scene";
        return false;
    }
    if (!filter) return true;
    for (const TemplateComponent& c : node->EffectiveComponents())
        if (c.Type && filter(*c.Type)) return true;
    why = "reference '" + std::string(path) + "': the object has no " + std::string(componentName);
    return false;
}

} // namespace Platform::Assets
