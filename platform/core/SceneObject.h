#pragma once
// A node of the scene graph: name, active flag, layer, transform and behaviours.
// Objects are created and owned by the Engine; code holds them through Ref<SceneObject>.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Platform {

class Engine;
struct Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    /// The object's own flag.
    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and every ancestor is active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    /// Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);

    Scene* GetScene() const { return _scene; }
    Engine& GetEngine() const { return *_engine; }

    /// Adds a behaviour; its OnCreate/OnActivate run at once when the object is active
    /// (or when the surrounding BuildScope ends).
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *behaviour;
        Attach(std::move(behaviour), HandlerMaskOf<T>());
        return ref;
    }
    /// Adds a behaviour made elsewhere (content loading); the mask says which handlers it overrides.
    Behaviour& AddComponentDynamic(std::unique_ptr<Behaviour> behaviour, uint8_t handlerMask);

    /// The first live behaviour of type T (or derived from it) on this object.
    template <class T> T* GetComponent() const {
        for (auto& b : _behaviours)
            if (b->IsAlive()) {
                // A final type is found by its exact type, cheaper than a cast through the tree.
                if constexpr (std::is_final_v<T>) {
                    const Behaviour& behaviour = *b;
                    if (typeid(behaviour) == typeid(T)) return static_cast<T*>(b.get());
                } else if (auto* t = dynamic_cast<T*>(b.get())) {
                    return t;
                }
            }
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& b : _behaviours)
            if (b->IsAlive())
                if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->Parent())
            if (auto* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : _transform.Children())
            if (auto* c = child->Object().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return;
        GetComponents<T>(out);
        for (Transform* child : _transform.Children())
            child->Object().GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return _behaviours; }

private:
    friend class Engine;
    friend class Transform;
    SceneObject(Engine& engine, std::string name);

    Behaviour& Attach(std::unique_ptr<Behaviour> behaviour, uint8_t mask);
    void RefreshActiveInHierarchy();
    void OnParentChanged();

    Engine* _engine;
    uint64_t _serial = 0; // creation order in the engine
    Scene* _scene = nullptr;
    std::string _name;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _createdBehaviours = false;
    int _layer = 0;
};

template <class T> T* Behaviour::GetComponent() const {
    return _object->GetComponent<T>();
}

} // namespace Platform
