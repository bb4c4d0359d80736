#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself.
// World values are cached and recomputed lazily after any change above them.

#include "platform/math/Math.h"

#include <string_view>
#include <vector>

namespace Platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *_owner; }

    // Hierarchy. Children are kept in sibling order.
    Transform* Parent() const { return _parent; }
    const std::vector<Transform*>& Children() const { return _children; }
    size_t ChildCount() const { return _children.size(); }
    Transform* Child(size_t index) const { return _children[index]; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(1u << 30)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Re-parent; with keepWorldPose the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();
    /// Finds a descendant by a slash-separated path of names ("Body/Head"); null when absent.
    Transform* Find(std::string_view path) const;

    // Local pose.
    const Vec3& LocalPosition() const { return _localPosition; }
    const Quat& LocalRotation() const { return _localRotation; }
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalPose(const Vec3& p, const Quat& q);
    Vec3 LocalEulerAngles() const; // degrees
    void SetLocalEulerAngles(const Vec3& degrees);

    // World pose.
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 EulerAngles() const; // degrees
    void SetEulerAngles(const Vec3& degrees);
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void LookAt(const Vec3& worldTarget, const Vec3& up = kUp);

    /// Bumped on every change of this transform's world pose (also through a parent).
    uint32_t Version() const;

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void DetachFromParent();

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    mutable Mat4 _world{1.0f};
    mutable Quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
    mutable uint32_t _version = 0;
};

} // namespace Platform
