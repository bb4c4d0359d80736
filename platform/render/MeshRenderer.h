#pragma once
// Draws a mesh with a material at its object's world pose. Renderers that share a mesh and a
// material are drawn in one instanced call.

#include "platform/assets/References.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderComponent.h"

#include <memory>

namespace Platform::Render {

/// How content names a mesh: one of the shared primitives (None: the mesh is set in code).
enum class MeshShape : uint8_t { None, Box, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public RenderComponent {
public:
    MeshRenderer() : RenderComponent(RenderKind::Mesh) {}
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : RenderComponent(RenderKind::Mesh), _mesh(std::move(mesh)), _material(std::move(material)) {}

    const std::shared_ptr<Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    /// The shared material (changing it changes every renderer that shares it).
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) {
        _material = std::move(material);
        _ownsInstance = false;
    }
    /// This renderer's own copy of its material, made on first use (breaks batching with the others).
    Material& MaterialInstance();

    /// Blob shadows of other objects may land on this mesh's top.
    bool ReceivesBlobShadows = true;
    /// Drawn as part of a merged static mesh (MergeStaticMeshes): still listed, not drawn alone.
    bool DrawnMerged = false;

    /// From content: a shared primitive (sized by the object's scale) and a flat lit colour, taken
    /// on activation where code has set no mesh or material.
    MeshShape Shape = MeshShape::None;
    Color MaterialColor{1.0f};
    /// From content: a named shared material; when set it is used instead of MaterialColor.
    Assets::AssetRef<MaterialAsset> SharedMaterialAsset;

    /// The lit material of one colour, shared by every renderer that asks for it, so they batch.
    static const std::shared_ptr<Material>& SharedMaterial(const Color& color);

    /// Takes the content's mesh and material now, as activation would (a renderer under an
    /// inactive object readies at load what it draws when it first shows).
    void PrepareDrawing();
    void OnActivate() override;

private:
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    bool _ownsInstance = false;
};

} // namespace Platform::Render
