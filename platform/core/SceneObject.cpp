#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

namespace Platform {

SceneObject::SceneObject(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    if (IsAlive()) _engine->ActivationChanged(*this);
}

void SceneObject::SetLayer(int layer) {
    _layer = layer & 31;
}

void SceneObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : _transform.Children())
        c->Object().SetLayerRecursively(layer);
}

Behaviour& SceneObject::Attach(std::unique_ptr<Behaviour> behaviour, uint8_t mask) {
    behaviour->_object = this;
    behaviour->_handlers = mask;
    Behaviour& ref = *behaviour;
    _behaviours.push_back(std::move(behaviour));
    _engine->OnBehaviourAdded(ref);
    return ref;
}

Behaviour& SceneObject::AddComponentDynamic(std::unique_ptr<Behaviour> behaviour, uint8_t handlerMask) {
    return Attach(std::move(behaviour), handlerMask);
}

void SceneObject::OnParentChanged() {
    if (Transform* parent = _transform.Parent()) {
        // The whole subtree follows its new root's scene; walked recursively rather than with a
        // stack of its own, so re-parenting (a pooled spawn) allocates nothing.
        Scene* scene = parent->Object()._scene;
        auto walk = [scene](auto& self, Transform& t) -> void {
            t.Object()._scene = scene;
            for (Transform* c : t.Children())
                self(self, *c);
        };
        walk(walk, _transform);
    }
    if (IsAlive()) _engine->ActivationChanged(*this);
}

} // namespace Platform
