#pragma once
// Triangle meshes: primitives (box, sphere, capsule, cylinder, plane, quad) and meshes built in
// code. Sizes are in metres and centred on the origin. Front faces wind clockwise seen from
// outside (our world is left-handed), so cross(b - a, c - a) of every triangle points outwards.
// Meshes are shared through std::shared_ptr; renderers that share one mesh and one material are
// drawn together in one instanced call.

#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Render {

struct MeshVertex {
    Vec3 Position{0.0f};
    Vec3 Normal{0.0f, 1.0f, 0.0f};
    Vec2 Uv{0.0f};
};

/// An axis-aligned box.
struct Bounds {
    Vec3 Center{0.0f};
    Vec3 Extents{0.0f}; // half sizes
    Vec3 Min() const { return Center - Extents; }
    Vec3 Max() const { return Center + Extents; }
    /// The box that holds this one after `m` (any affine transform).
    Bounds Transformed(const Mat4& m) const;
};

enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh : public std::enable_shared_from_this<Mesh> {
    struct Key {};

public:
    explicit Mesh(Key, std::string name) : _name(std::move(name)), _id(NextId()) {}

    static std::shared_ptr<Mesh> Create(std::string name = {});
    /// Null (with `error` set) when an index is out of range or the count is not a multiple of 3.
    static std::shared_ptr<Mesh> Create(std::string name, std::vector<MeshVertex> vertices,
                                        std::vector<uint32_t> indices, std::string* error = nullptr);

    static std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// Along Y; `height` includes both caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int capRings = 8);
    /// Along Y.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    /// In the XZ plane, facing +Y.
    static std::shared_ptr<Mesh> Plane(const Vec2& size = Vec2(10.0f), int subdivisions = 1);
    /// In the XY plane, facing -Z (towards a camera that looks along +Z).
    static std::shared_ptr<Mesh> Quad(const Vec2& size = Vec2(1.0f));
    /// One shared instance per primitive at its default size, so everything using it batches.
    static const std::shared_ptr<Mesh>& Shared(Primitive primitive);

    const std::string& Name() const { return _name; }
    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    size_t TriangleCount() const { return _indices.size() / 3; }
    const Bounds& LocalBounds() const { return _bounds; }

    /// Replaces the geometry; false (nothing changes) on bad indices, with `error` set.
    bool SetData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                 std::string* error = nullptr);
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();

    uint64_t Id() const { return _id; }
    /// Bumped on every change of the geometry.
    uint32_t Version() const { return _version; }

private:
    static uint64_t NextId();
    void RecalculateBounds();

    std::string _name;
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
    Bounds _bounds;
    uint64_t _id;
    uint32_t _version = 0;
};

} // namespace Platform::Render
