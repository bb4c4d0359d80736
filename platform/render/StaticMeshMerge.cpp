#include "platform/render/StaticMeshMerge.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <utility>
#include <vector>

namespace Platform::Render {

namespace {
struct Group {
    std::vector<MeshRenderer*> Parts;
    std::vector<MeshVertex> Vertices;
    std::vector<uint32_t> Indices;
};

// Appends `mesh` moved by `m`; a mirroring transform turns the triangles inside out, so their
// winding is flipped back.
void Append(Group& g, const Mesh& mesh, const Mat4& m) {
    const auto base = uint32_t(g.Vertices.size());
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(m)));
    for (const MeshVertex& v : mesh.Vertices()) {
        const Vec3 n = normalMatrix * v.Normal;
        const float length = glm::length(n);
        g.Vertices.push_back(
            {Vec3(m * Vec4(v.Position, 1.0f)), length > 1e-12f ? n / length : v.Normal, v.Uv});
    }
    const bool mirrored = glm::determinant(Mat3(m)) < 0.0f;
    const auto& indices = mesh.Indices();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        g.Indices.push_back(base + indices[i]);
        g.Indices.push_back(base + indices[mirrored ? i + 2 : i + 1]);
        g.Indices.push_back(base + indices[mirrored ? i + 1 : i + 2]);
    }
}
} // namespace

MergeCounts MergeStaticMeshes(SceneObject& root, const std::function<bool(const MeshRenderer&)>& isStatic) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren<MeshRenderer>(renderers);
    // Keyed by material and layer (cameras skip layers); ordered by first use so runs repeat.
    std::map<std::pair<const Material*, int>, size_t> slots;
    std::vector<Group> groups;
    const Mat4 toRoot = root.GetTransform().WorldToLocal();
    for (MeshRenderer* r : renderers) {
        const Mesh* mesh = r->GetMesh().get();
        const Material* material = r->GetMaterial().get();
        if (!r->IsActive() || r->DrawnMerged || !mesh || !material || mesh->Indices().empty()) continue;
        // Blended meshes are sorted back to front one by one.
        if (material->GetShader().Transparent()) continue;
        if (isStatic && !isStatic(*r)) continue;
        auto [slot, added] = slots.try_emplace({material, r->Object().Layer()}, groups.size());
        if (added) groups.emplace_back();
        Group& g = groups[slot->second];
        g.Parts.push_back(r);
        Append(g, *mesh, toRoot * r->GetTransform().LocalToWorld());
    }

    MergeCounts counts;
    Engine& engine = root.GetEngine();
    for (Group& g : groups) {
        // One part alone gains nothing from a copy of its mesh.
        if (g.Parts.size() < 2) continue;
        const MeshRenderer& first = *g.Parts.front();
        std::string error;
        auto mesh = Mesh::Create("Merged " + first.GetMaterial()->Name(), std::move(g.Vertices),
                                 std::move(g.Indices), &error);
        if (!mesh) {
            Log::Warning("[MergeStaticMeshes]: '" + root.Name() + "': " + error + "; its parts draw alone");
            continue;
        }
        SceneObject& holder =
            engine.CreateObject("Merged " + first.GetMaterial()->Name(), &root.GetTransform());
        holder.SetLayer(first.Object().Layer());
        auto& merged = holder.AddComponent<MeshRenderer>(std::move(mesh), first.GetMaterial());
        merged.ReceivesBlobShadows = false; // the parts answer the ground search with their own boxes
        for (MeshRenderer* part : g.Parts)
            part->DrawnMerged = true;
        counts.Parts += g.Parts.size();
        ++counts.Meshes;
    }
    return counts;
}

} // namespace Platform::Render
