#pragma once
// Object templates and scenes as loaded from content: trees of objects (name, active, layer,
// transform, components with field values, children), already checked. A node may also place
// another template ({"template": "templates/gun.json"} with optional name/active/layer/transform).
//
// Instantiating makes the objects, then the components, then reads the fields, all inside one
// Engine::BuildScope: lifecycle callbacks run once the whole tree exists and every reference inside
// it points into the new copy. Both are made by ContentLibrary and shared through shared_ptr.

#include "platform/assets/FieldType.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/math/Math.h"
#include "platform/pool/ObjectPool.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Engine;
}

namespace Platform::Assets {

class ObjectTemplate;

struct TemplateComponent {
    const TypeInfo* Type = nullptr;
    bool Enabled = true;
    std::vector<std::pair<const FieldInfo*, Json>> Values; // checked at load
};

struct TemplateNode {
    enum Override : uint8_t {
        kName = 1 << 0,
        kActive = 1 << 1,
        kLayer = 1 << 2,
        kPosition = 1 << 3,
        kRotation = 1 << 4,
        kScale = 1 << 5,
    };

    std::string Name;
    bool Active = true;
    int Layer = 0;
    Vec3 Position{0.0f};
    Vec3 Rotation{0.0f}; // euler degrees
    Vec3 Scale{1.0f};
    std::vector<TemplateComponent> Components;
    std::vector<TemplateNode> Children;

    /// A template placed at this node; the fields named in Overrides replace those of its root.
    std::shared_ptr<const ObjectTemplate> Instance;
    uint8_t Overrides = 0;

    /// The node as it appears in the tree (a placed template shows its root's parts).
    const std::string& EffectiveName() const;
    const std::vector<TemplateNode>& EffectiveChildren() const;
    const std::vector<TemplateComponent>& EffectiveComponents() const;
};

class ObjectTemplate final : public Pool::PoolTemplate {
public:
    /// The file under the content root ("templates/bullet.json").
    const std::string& Path() const { return _path; }
    /// The root's name (the file name when the root has none).
    const std::string& TemplateName() const override { return _root.Name; }
    const TemplateNode& Root() const { return _root; }

    /// A new copy under `parent` (null: the active scene's root) at the template's own local pose.
    SceneObject& Instantiate(Engine& engine, Transform* parent) const override;
    /// A new copy placed at a world position and rotation.
    SceneObject& Instantiate(Engine& engine, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr) const;

    /// Whether the root carries a component of type T (or derived from it).
    template <class T> bool RootHas() const {
        for (auto& c : _root.EffectiveComponents())
            if (c.Type->IsA<T>()) return true;
        return false;
    }

private:
    friend class ContentLibrary;
    std::string _path;
    TemplateNode _root;
    std::weak_ptr<IContentLoader> _loader;
};

class SceneAsset {
public:
    const std::string& Path() const { return _path; }
    const std::vector<TemplateNode>& Roots() const { return _roots; }
    /// Creates the scene's objects in the engine's active scene.
    void Build(Engine& engine) const;

private:
    friend class ContentLibrary;
    std::string _path;
    std::vector<TemplateNode> _roots;
    std::weak_ptr<IContentLoader> _loader;
};

/// Checks `{"ref": ...}` paths against a loaded tree. A template's paths start below its root (""
/// is the root itself); a scene's start with a root object's name.
class TreeRefChecker final : public IRefResolver {
public:
    /// For a template: `root` is its root node.
    explicit TreeRefChecker(const TemplateNode& root) : _root(&root) {}
    /// For a scene: its root nodes.
    explicit TreeRefChecker(const std::vector<TemplateNode>& roots) : _roots(&roots) {}

    bool Check(std::string_view path, ComponentFilter filter, std::string_view componentName,
               std::string& why) const override;
    SceneObject* Resolve(std::string_view) const override { return nullptr; }

private:
    const TemplateNode* _root = nullptr;
    const std::vector<TemplateNode>* _roots = nullptr;
};

} // namespace Platform::Assets
