#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace Platform {

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->Object().IsAlive() && c->Object().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::find(s.begin(), s.end(), this));
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return; // would make a cycle
    Vec3 p = Position();
    Quat q = Rotation();
    Vec3 s = LossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (keepWorldPose) {
        if (parent) {
            Quat pr = parent->Rotation();
            Vec3 ps = parent->LossyScale();
            _localPosition = parent->InverseTransformPoint(p);
            _localRotation = glm::normalize(glm::inverse(pr) * q);
            _localScale = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                               ps.z != 0 ? s.z / ps.z : s.z);
        } else {
            _localPosition = p;
            _localRotation = q;
            _localScale = s;
        }
    }
    MarkDirty();
    _owner->OnParentChanged();
}

void Transform::MarkDirty() {
    if (_dirty) return;
    _dirty = true;
    ++_version;
    for (Transform* c : _children)
        if (!c->_dirty) c->MarkDirty(); // the check here spares a call per child already marked
}

uint32_t Transform::Version() const {
    LocalToWorld();
    return _version;
}

// Writing the value a transform already has is not a change: it dirties nothing below it and
// bumps no version (bones an animation leaves at rest are written every pose).
void Transform::SetLocalPosition(const Vec3& p) {
    if (p == _localPosition) return;
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    if (q == _localRotation) return;
    _localRotation = q;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    if (s == _localScale) return;
    _localScale = s;
    MarkDirty();
}
void Transform::SetLocalPose(const Vec3& p, const Quat& q) {
    if (p == _localPosition && q == _localRotation) return;
    _localPosition = p;
    _localRotation = q;
    MarkDirty();
}

Vec3 Transform::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(_localRotation));
}
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
    SetLocalRotation(Quat(glm::radians(degrees)));
}

const Mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        // Built column by column: the terms a full product would multiply by the zeros and ones
        // of an affine matrix are left out, which gives the same values at a fraction of the work.
        const glm::mat3 r = glm::mat3_cast(_localRotation);
        const Vec3 x = r[0] * _localScale.x, y = r[1] * _localScale.y, z = r[2] * _localScale.z;
        const Vec3& t = _localPosition;
        if (_parent) {
            const Mat4& p = _parent->_dirty ? _parent->LocalToWorld() : _parent->_world;
            _world[0] = p[0] * x.x + p[1] * x.y + p[2] * x.z;
            _world[1] = p[0] * y.x + p[1] * y.y + p[2] * y.z;
            _world[2] = p[0] * z.x + p[1] * z.y + p[2] * z.z;
            _world[3] = p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3];
            _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        } else {
            _world = Mat4(Vec4(x, 0.0f), Vec4(y, 0.0f), Vec4(z, 0.0f), Vec4(t, 1.0f));
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _world;
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}

Quat Transform::Rotation() const {
    LocalToWorld();
    return _worldRotation;
}

Vec3 Transform::LossyScale() const {
    const Mat4& m = LocalToWorld();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

void Transform::SetPosition(const Vec3& p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::EulerAngles() const {
    return glm::degrees(glm::eulerAngles(Rotation()));
}
void Transform::SetEulerAngles(const Vec3& degrees) {
    SetRotation(Quat(glm::radians(degrees)));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
    Vec3 dir = worldTarget - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    Vec3 u = std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? kForward : up;
    // glm::quatLookAtLH points +Z at the direction, which is our forward.
    SetRotation(glm::quatLookAtLH(dir, u));
}

} // namespace Platform
