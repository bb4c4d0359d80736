#include "platform/navigation/NavAgent.h"

#include "platform/assets/Fields.h"
#include "platform/navigation/NavigationWorld.h"

#include <recastnavigation/DetourCrowd.h>

namespace Platform::Navigation {

void NavAgent::Describe(Assets::Fields<NavAgent>& f) {
    f.Field("Speed", &NavAgent::_speed)
        .Field("Acceleration", &NavAgent::_acceleration)
        .Field("AngularSpeed", &NavAgent::_angularSpeed)
        .Field("StoppingDistance", &NavAgent::_stoppingDistance)
        .Field("Radius", &NavAgent::_radius)
        .Field("Height", &NavAgent::_height)
        .Field("UpdateRotation", &NavAgent::_updateRotation);
}

void NavAgent::OnActivate() {
    NavigationWorld::Of(Object().GetEngine()).AddAgent(*this);
}

void NavAgent::OnDeactivate() {
    if (_world) _world->RemoveAgent(*this);
}

void NavAgent::SetSpeed(float speed) {
    _speed = speed;
    if (_world) _world->AgentParametersChanged(*this);
}

void NavAgent::SetAcceleration(float acceleration) {
    _acceleration = acceleration;
    if (_world) _world->AgentParametersChanged(*this);
}

void NavAgent::SetRadius(float radius) {
    _radius = radius;
    if (_world) _world->AgentParametersChanged(*this);
}

void NavAgent::SetHeight(float height) {
    _height = height;
    if (_world) _world->AgentParametersChanged(*this);
}

bool NavAgent::SetDestination(const Vec3& target) {
    Vec3 onMesh;
    if (_world && _world->_mesh && !_world->_mesh->SamplePosition(target, Vec3(2.0f, 4.0f, 2.0f), onMesh))
        return false;
    _destination = target;
    _hasDestination = true;
    _arrived = false;
    if (!_world || _index < 0) return false; // goes once the agent is on a mesh
    _world->Request(*this);
    return true;
}

void NavAgent::ResetPath() {
    _hasDestination = _arrived = false;
    if (_world && _index >= 0 && _requested) _world->_crowd->resetMoveTarget(_index);
    _requested = false;
}

bool NavAgent::Warp(const Vec3& position) {
    Vec3 onMesh;
    if (!_world || !_world->SamplePosition(position, std::max(2.0f * _radius, 1.0f), onMesh)) return false;
    _world->Unplace(*this);
    GetTransform().SetPosition(onMesh);
    return _world->Place(*this, onMesh);
}

bool NavAgent::HasPath() const {
    return _index >= 0 && _hasDestination && (_requested || _arrived || _stopped);
}

float NavAgent::RemainingDistance() const {
    return _world ? _world->RemainingDistance(*this) : 0.0f;
}

void NavAgent::SetStopped(bool stopped) {
    if (_stopped == stopped) return;
    _stopped = stopped;
    if (_world && _index >= 0 && _hasDestination) _world->Request(*this);
}

Vec3 NavAgent::Velocity() const {
    if (!_world || _index < 0) return Vec3(0.0f);
    const float* v = _world->_crowd->getAgent(_index)->vel;
    return Vec3(v[0], v[1], v[2]);
}

bool NavAgent::CalculatePath(const Vec3& target, NavPath& path) const {
    if (!_world) {
        path.Corners.clear();
        path.Status = PathStatus::Invalid;
        return false;
    }
    return _world->CalculatePath(GetTransform().Position(), target, path);
}

} // namespace Platform::Navigation
