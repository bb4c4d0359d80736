#pragma once
// The collider shapes: box, sphere, capsule and mesh (convex hull or triangle mesh).

#include "platform/physics/Collider.h"

#include <memory>
#include <vector>

class btStridingMeshInterface;

namespace Platform::Physics {

class BoxCollider final : public Collider {
public:
    /// Full edge lengths, default 1 x 1 x 1.
    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);
    static void Describe(Assets::Fields<BoxCollider>& f);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool dynamicBody) override;

private:
    Vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
public:
    /// Default 0.5; scaled by the largest axis of the object's scale.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    static void Describe(Assets::Fields<SphereCollider>& f);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool dynamicBody) override;

private:
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    /// Default 0.5.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full height from tip to tip, default 2; never less than twice the radius.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// The local axis the capsule runs along, default Y.
    Axis Direction() const { return _direction; }
    void SetDirection(Axis axis);
    static void Describe(Assets::Fields<CapsuleCollider>& f);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool dynamicBody) override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Axis _direction = Axis::Y;
};

/// Triangles of a mesh in the object's local space. cross(v1 - v0, v2 - v0) of each triangle
/// points out of the surface (navigation baking relies on it for floors).
struct CollisionMesh {
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices; // three per triangle
};

class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::shared_ptr<const CollisionMesh>& Mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    /// Convex: the hull of the vertices (works on every body). Not convex: the triangles
    /// themselves, for static colliders and kinematic bodies; on a dynamic body such a mesh
    /// collides as its hull and says so once in the log.
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool dynamicBody) override;

private:
    std::shared_ptr<const CollisionMesh> _mesh;
    bool _convex = false;
    bool _warnedConcave = false;
    std::unique_ptr<btStridingMeshInterface> _triangles; // storage of a triangle-mesh shape
};

} // namespace Platform::Physics
