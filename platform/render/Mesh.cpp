#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Platform::Render {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Collects vertices and triangles; every triangle is wound so that it faces along its vertices'
// normals, which is right for the convex shapes built here and spares per-shape winding rules.
struct Builder {
    std::vector<MeshVertex> Vertices;
    std::vector<uint32_t> Indices;

    uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv) {
        Vertices.push_back({p, n, uv});
        return uint32_t(Vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = Vertices[a];
        const auto& vb = Vertices[b];
        const auto& vc = Vertices[c];
        Vec3 face = glm::cross(vb.Position - va.Position, vc.Position - va.Position);
        if (glm::dot(face, face) < 1e-14f) return; // degenerate (poles)
        if (glm::dot(face, va.Normal + vb.Normal + vc.Normal) < 0.0f) std::swap(b, c);
        Indices.insert(Indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    struct ProfilePoint {
        float Radius;
        float Y;
        Vec2 Normal; // (radial, vertical)
        float V;
    };
    // A surface of revolution around Y; the seam vertices are doubled so UVs wrap cleanly.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        const uint32_t first = uint32_t(Vertices.size());
        const uint32_t row = uint32_t(segments + 1);
        for (const auto& p : profile)
            for (int s = 0; s <= segments; ++s) {
                float phi = 2.0f * kPi * float(s) / float(segments);
                Vec3 dir(std::cos(phi), 0.0f, std::sin(phi));
                Add(dir * p.Radius + Vec3(0.0f, p.Y, 0.0f),
                    glm::normalize(dir * p.Normal.x + Vec3(0.0f, p.Normal.y, 0.0f)),
                    {float(s) / float(segments), p.V});
            }
        for (uint32_t k = 0; k + 1 < profile.size(); ++k)
            for (uint32_t s = 0; s < uint32_t(segments); ++s) {
                uint32_t a = first + k * row + s;
                uint32_t b = a + 1;
                uint32_t c = a + row + 1;
                uint32_t d = a + row;
                Quad(a, b, c, d);
            }
    }
    // A flat disc at height y facing `up` (+1 or -1).
    void Cap(float radius, float y, float up, int segments) {
        Vec3 n(0.0f, up, 0.0f);
        uint32_t centre = Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        uint32_t ring = uint32_t(Vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * kPi * float(s) / float(segments);
            Add({std::cos(phi) * radius, y, std::sin(phi) * radius}, n,
                {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (uint32_t s = 0; s < uint32_t(segments); ++s)
            Triangle(centre, ring + s, ring + s + 1);
    }

    std::shared_ptr<Mesh> Finish(std::string name) {
        return Mesh::Create(std::move(name), std::move(Vertices), std::move(Indices));
    }
};

std::string CheckIndices(size_t vertexCount, const std::vector<uint32_t>& indices) {
    if (indices.size() % 3 != 0)
        return "mesh index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertexCount)
            return "mesh index " + std::to_string(indices[i]) + " at position " + std::to_string(i) +
                   " is out of range (" + std::to_string(vertexCount) + " vertices)";
    return {};
}
} // namespace

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(Center, 1.0f));
    Mat3 a(m);
    Vec3 e(0.0f);
    for (int col = 0; col < 3; ++col)
        e += glm::abs(a[col]) * Extents[col];
    return {c, e};
}

uint64_t Mesh::NextId() {
    static uint64_t next = 1;
    return next++;
}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    return std::make_shared<Mesh>(Key{}, std::move(name));
}

std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<MeshVertex> vertices,
                                   std::vector<uint32_t> indices, std::string* error) {
    auto mesh = Create(std::move(name));
    if (!mesh->SetData(std::move(vertices), std::move(indices), error)) return nullptr;
    return mesh;
}

bool Mesh::SetData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string* error) {
    std::string problem = CheckIndices(vertices.size(), indices);
    if (!problem.empty()) {
        if (error) *error = (_name.empty() ? problem : "'" + _name + "': " + problem);
        return false;
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    RecalculateBounds();
    ++_version;
    return true;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    Vec3 lo = _vertices[0].Position, hi = lo;
    for (auto& v : _vertices) {
        lo = glm::min(lo, v.Position);
        hi = glm::max(hi, v.Position);
    }
    _bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::RecalculateNormals() {
    for (auto& v : _vertices)
        v.Normal = Vec3(0.0f);
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        auto& a = _vertices[_indices[i]];
        auto& b = _vertices[_indices[i + 1]];
        auto& c = _vertices[_indices[i + 2]];
        Vec3 n = glm::cross(b.Position - a.Position, c.Position - a.Position);
        a.Normal += n;
        b.Normal += n;
        c.Normal += n;
    }
    for (auto& v : _vertices) {
        float len = glm::length(v.Normal);
        v.Normal = len > 1e-12f ? v.Normal / len : Vec3(0.0f, 1.0f, 0.0f);
    }
    ++_version;
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two in-plane axes.
    const std::array<std::array<Vec3, 3>, 6> faces{{
        {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
        {Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    }};
    for (auto& [n, u, v] : faces) {
        Vec3 c = n * h, du = u * h, dv = v * h;
        uint32_t i0 = b.Add(c - du - dv, n, {0, 0});
        uint32_t i1 = b.Add(c + du - dv, n, {1, 0});
        uint32_t i2 = b.Add(c + du + dv, n, {1, 1});
        uint32_t i3 = b.Add(c - du + dv, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Builder::ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        float theta = kPi * float(k) / float(rings);
        float s = std::sin(theta), c = std::cos(theta);
        profile.push_back({radius * s, radius * c, {s, c}, 1.0f - float(k) / float(rings)});
    }
    Builder b;
    b.Lathe(profile, segments);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const float total = 2.0f * (half + radius);
    std::vector<Builder::ProfilePoint> profile;
    auto add = [&](float theta, float offset) {
        float s = std::sin(theta), c = std::cos(theta);
        float y = radius * c + offset;
        profile.push_back({radius * s, y, {s, c}, total > 0 ? 0.5f + y / total : 0.5f});
    };
    for (int k = 0; k <= capRings; ++k)
        add(0.5f * kPi * float(k) / float(capRings), half);
    for (int k = 0; k <= capRings; ++k)
        add(0.5f * kPi + 0.5f * kPi * float(k) / float(capRings), -half);
    Builder b;
    b.Lathe(profile, segments);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    b.Lathe({{radius, h, {1, 0}, 1.0f}, {radius, -h, {1, 0}, 0.0f}}, segments);
    b.Cap(radius, h, 1.0f, segments);
    b.Cap(radius, -h, -1.0f, segments);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Plane(const Vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const uint32_t row = uint32_t(subdivisions + 1);
    for (int z = 0; z <= subdivisions; ++z)
        for (int x = 0; x <= subdivisions; ++x) {
            Vec2 t(float(x) / float(subdivisions), float(z) / float(subdivisions));
            b.Add({(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y}, {0, 1, 0}, t);
        }
    for (uint32_t z = 0; z < uint32_t(subdivisions); ++z)
        for (uint32_t x = 0; x < uint32_t(subdivisions); ++x) {
            uint32_t a = z * row + x;
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Mesh::Quad(const Vec2& size) {
    Builder b;
    const Vec2 h = size * 0.5f;
    const Vec3 n(0, 0, -1);
    uint32_t i0 = b.Add({-h.x, -h.y, 0}, n, {0, 0});
    uint32_t i1 = b.Add({h.x, -h.y, 0}, n, {1, 0});
    uint32_t i2 = b.Add({h.x, h.y, 0}, n, {1, 1});
    uint32_t i3 = b.Add({-h.x, h.y, 0}, n, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Finish("Quad");
}

const std::shared_ptr<Mesh>& Mesh::Shared(Primitive primitive) {
    static std::array<std::shared_ptr<Mesh>, 6> shared;
    auto& slot = shared[size_t(primitive)];
    if (!slot) {
        switch (primitive) {
        case Primitive::Box:
            slot = Box();
            break;
        case Primitive::Sphere:
            slot = Sphere();
            break;
        case Primitive::Capsule:
            slot = Capsule();
            break;
        case Primitive::Cylinder:
            slot = Cylinder();
            break;
        case Primitive::Plane:
            slot = Plane();
            break;
        case Primitive::Quad:
            slot = Quad();
            break;
        }
    }
    return slot;
}

} // namespace Platform::Render
