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
    Transform* parent = _transform.Parent();
    if (parent) {
        Scene* scene = parent->Object()._scene;
        // The whole subtree follows its new root's scene.
        std::vector<Transform*> stack{&_transform};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->Object()._scene = scene;
            for (Transform* c : t->Children())
                stack.push_back(c);
        }
    }
    if (IsAlive()) _engine->ActivationChanged(*this);
}

} // namespace Platform
