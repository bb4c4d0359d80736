#include "platform/physics/Colliders.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace Platform::Physics {

namespace {
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

float MaxAbs(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

/// Adds triangle (a, b, c) turned so that its normal points away from `inside` (convex shapes).
void AddOutward(const std::vector<Vec3>& v, std::vector<int>& indices, int a, int b, int c,
                const Vec3& inside) {
    Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    Vec3 mid = (v[a] + v[b] + v[c]) / 3.0f;
    if (glm::dot(n, mid - inside) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

/// A closed convex surface from rings of `slices` points each, between two poles.
void AppendRings(std::vector<Vec3>& v, std::vector<int>& indices, const Vec3& top, const Vec3& bottom,
                 const std::vector<Vec3>& rings, int slices, const Vec3& inside) {
    const int base = int(v.size());
    const int ringCount = int(rings.size()) / slices;
    v.push_back(top);
    v.insert(v.end(), rings.begin(), rings.end());
    v.push_back(bottom);
    const int topIndex = base, bottomIndex = base + 1 + ringCount * slices;
    auto at = [&](int ring, int slice) { return base + 1 + ring * slices + (slice % slices); };
    for (int s = 0; s < slices; ++s) {
        AddOutward(v, indices, topIndex, at(0, s), at(0, s + 1), inside);
        AddOutward(v, indices, bottomIndex, at(ringCount - 1, s + 1), at(ringCount - 1, s), inside);
        for (int r = 0; r + 1 < ringCount; ++r) {
            AddOutward(v, indices, at(r, s), at(r + 1, s), at(r + 1, s + 1), inside);
            AddOutward(v, indices, at(r, s), at(r + 1, s + 1), at(r, s + 1), inside);
        }
    }
}

/// Rings of a sphere of `radius` around `centre` with its poles along `axis` (unit), each
/// hemisphere pushed `halfLength` along the axis (0 for a sphere, the cylinder half for a capsule).
void AppendRoundShape(std::vector<Vec3>& v, std::vector<int>& indices, const Vec3& centre, const Vec3& axis,
                      float radius, float halfLength) {
    constexpr int kSlices = 10, kHalfRings = 3;
    Vec3 side = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, kUp)) : kRight;
    Vec3 side2 = glm::cross(axis, side);
    std::vector<Vec3> rings;
    auto addRing = [&](float latitude, float offset) {
        for (int s = 0; s < kSlices; ++s) {
            float a = 2.0f * kPi * float(s) / float(kSlices);
            Vec3 dir =
                std::cos(latitude) * (std::cos(a) * side + std::sin(a) * side2) + std::sin(latitude) * axis;
            rings.push_back(centre + dir * radius + axis * offset);
        }
    };
    for (int r = 1; r <= kHalfRings; ++r)
        addRing(kPi * 0.5f * (1.0f - float(r) / kHalfRings), halfLength);
    if (halfLength > 0.0f) addRing(0.0f, -halfLength);
    for (int r = 1; r < kHalfRings; ++r)
        addRing(-kPi * 0.5f * float(r) / kHalfRings, -halfLength);
    AppendRings(v, indices, centre + axis * (radius + halfLength), centre - axis * (radius + halfLength),
                rings, kSlices, centre);
}
} // namespace

// ---------------------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& size) {
    _size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale, bool) {
    Vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, Vec3(kMinExtent));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return box;
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = GetTransform();
    const int base = int(vertices.size());
    const Vec3 h = _size * 0.5f;
    for (int i = 0; i < 8; ++i)
        vertices.push_back(
            t.TransformPoint(Center() + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)));
    const Vec3 inside = t.TransformPoint(Center());
    // Faces as corner bit patterns: x-, x+, y-, y+, z-, z+.
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (auto& f : kFaces) {
        AddOutward(vertices, indices, base + f[0], base + f[1], base + f[2], inside);
        AddOutward(vertices, indices, base + f[0], base + f[2], base + f[3], inside);
    }
}

// ---------------------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale, bool) {
    return std::make_unique<btSphereShape>(std::max(std::abs(_radius) * MaxAbs(scale), kMinExtent));
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = GetTransform();
    float radius = std::abs(_radius) * MaxAbs(t.LossyScale());
    AppendRoundShape(vertices, indices, t.TransformPoint(Center()), kUp, radius, 0.0f);
}

// ---------------------------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(Axis axis) {
    _direction = axis;
    ShapeChanged();
}

namespace {
/// World radius and half cylinder length of a capsule under `scale`.
void CapsuleExtents(float radius, float height, int axis, const Vec3& scale, float& r, float& halfCylinder) {
    Vec3 s = glm::abs(scale);
    float axisScale = s[axis];
    float sideScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::max(std::abs(radius) * sideScale, kMinExtent);
    halfCylinder = std::max(std::abs(height) * axisScale * 0.5f - r, 0.0f);
}
} // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale, bool) {
    float r, half;
    CapsuleExtents(_radius, _height, int(_direction), scale, r, half);
    switch (_direction) {
    case Axis::X:
        return std::make_unique<btCapsuleShapeX>(r, half * 2.0f);
    case Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(r, half * 2.0f);
    default:
        return std::make_unique<btCapsuleShape>(r, half * 2.0f);
    }
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = GetTransform();
    float r, half;
    CapsuleExtents(_radius, _height, int(_direction), t.LossyScale(), r, half);
    Vec3 localAxis(0.0f);
    localAxis[int(_direction)] = 1.0f;
    AppendRoundShape(vertices, indices, t.TransformPoint(Center()), t.Rotation() * localAxis, r, half);
}

// ---------------------------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    _convex = convex;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& scale, bool dynamicBody) {
    _triangles.reset();
    if (!_mesh || _mesh->Vertices.empty()) return nullptr;
    const auto& vs = _mesh->Vertices;
    const auto& is = _mesh->Indices;
    bool convex = _convex;
    if (!convex && dynamicBody) {
        if (!_warnedConcave) {
            _warnedConcave = true;
            Log::Warning("MeshCollider on '" + Object().Name() +
                             "' is not convex but its body is dynamic; it collides as its convex hull",
                         &Object());
        }
        convex = true;
    }
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : vs)
            hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    if (is.size() < 3) return nullptr;
    auto triangles = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i + 2 < is.size(); i += 3) {
        if (is[i] >= vs.size() || is[i + 1] >= vs.size() || is[i + 2] >= vs.size()) continue;
        triangles->addTriangle(ToBt(vs[is[i]] * scale), ToBt(vs[is[i + 1]] * scale),
                               ToBt(vs[is[i + 2]] * scale));
    }
    if (triangles->getNumTriangles() == 0) return nullptr;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    _triangles = std::move(triangles);
    return shape;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    if (!_mesh) return;
    const Transform& t = GetTransform();
    const int base = int(vertices.size());
    const size_t count = _mesh->Vertices.size();
    for (const Vec3& v : _mesh->Vertices)
        vertices.push_back(t.TransformPoint(v + Center()));
    for (size_t i = 0; i + 2 < _mesh->Indices.size(); i += 3) {
        uint32_t a = _mesh->Indices[i], b = _mesh->Indices[i + 1], c = _mesh->Indices[i + 2];
        if (a >= count || b >= count || c >= count) continue;
        indices.insert(indices.end(), {base + int(a), base + int(b), base + int(c)});
    }
}

} // namespace Platform::Physics
