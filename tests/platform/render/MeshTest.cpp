#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

using namespace Platform;
using namespace Platform::Render;

namespace {

struct PrimitiveCase {
    const char* Name;
    std::shared_ptr<Mesh> Shape;
    Vec3 Size;
    bool Closed; // a solid: every face looks away from the centre
};

TEST(MeshTest, PrimitivesFaceOutwardsWithTheirSizes) {
    const PrimitiveCase cases[] = {
        {"box", Mesh::Box({2, 1, 3}), {2, 1, 3}, true}, {"sphere", Mesh::Sphere(), {1, 1, 1}, true},
        {"capsule", Mesh::Capsule(), {1, 2, 1}, true},  {"cylinder", Mesh::Cylinder(), {1, 2, 1}, true},
        {"plane", Mesh::Plane(), {10, 0, 10}, false},   {"quad", Mesh::Quad(), {1, 1, 0}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        const Mesh& m = *k.Shape;
        ASSERT_GT(m.TriangleCount(), 0u);
        EXPECT_NEAR(glm::distance(m.LocalBounds().Extents * 2.0f, k.Size), 0.0f, 1e-4f);
        const auto& v = m.Vertices();
        const auto& idx = m.Indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            // Clockwise seen from outside in our left-handed world: the cross product points out.
            Vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
            ASSERT_GT(glm::dot(face, a.Normal + b.Normal + c.Normal), 0.0f) << "triangle " << i / 3;
            if (k.Closed) {
                Vec3 centroid = (a.Position + b.Position + c.Position) / 3.0f;
                ASSERT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << i / 3;
            }
        }
        for (const auto& vertex : v)
            ASSERT_NEAR(glm::length(vertex.Normal), 1.0f, 1e-4f);
    }
    EXPECT_EQ(Mesh::Shared(Primitive::Box), Mesh::Shared(Primitive::Box));
    EXPECT_GT(glm::dot(Mesh::Quad()->Vertices()[0].Normal, -kForward), 0.99f); // faces a camera looking +Z
}

TEST(MeshTest, CodeBuiltMeshesAreChecked) {
    std::vector<MeshVertex> triangle{{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 0}}};
    std::string error;
    EXPECT_EQ(Mesh::Create("Bad", triangle, {0, 1, 3}, &error), nullptr);
    EXPECT_NE(error.find("'Bad': mesh index 3 at position 2 is out of range (3 vertices)"), std::string::npos)
        << error;
    EXPECT_EQ(Mesh::Create("Short", triangle, {0, 1}, &error), nullptr);
    EXPECT_NE(error.find("not a multiple of 3"), std::string::npos) << error;

    auto mesh = Mesh::Create("Ramp", triangle, {0, 1, 2});
    ASSERT_NE(mesh, nullptr);
    mesh->RecalculateNormals();
    EXPECT_NEAR(glm::distance(mesh->Vertices()[0].Normal, Vec3(0, 0, -1)), 0.0f, 1e-5f);
    const uint32_t version = mesh->Version();
    EXPECT_FALSE(mesh->SetData(triangle, {5, 5, 5}));
    EXPECT_EQ(mesh->Version(), version); // a refused change leaves the mesh as it was
    EXPECT_EQ(mesh->TriangleCount(), 1u);
}

} // namespace
