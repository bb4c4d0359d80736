#include "platform/core/Behaviour.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace Platform {

Behaviour::~Behaviour() = default;

Transform& Behaviour::GetTransform() const {
    return _object->GetTransform();
}

const std::string& Behaviour::Name() const {
    return _object->Name();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (IsAlive() && _object) _object->GetEngine().BehaviourEnabledChanged(*this);
}

} // namespace Platform
