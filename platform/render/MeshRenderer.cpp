#include "platform/render/MeshRenderer.h"

#include <array>
#include <map>

namespace Platform::Render {

const std::shared_ptr<Material>& MeshRenderer::SharedMaterial(const Color& color) {
    static std::map<std::array<float, 4>, std::shared_ptr<Material>> byColor;
    auto& slot = byColor[{color.r, color.g, color.b, color.a}];
    if (!slot) slot = Material::Create(Shader::Lit(), "Flat", color);
    return slot;
}

static_assert(int(MeshShape::Quad) - 1 == int(Primitive::Quad), "MeshShape follows Primitive");

void MeshRenderer::PrepareDrawing() {
    if (!_mesh && Shape != MeshShape::None) _mesh = Mesh::Shared(Primitive(int(Shape) - 1));
    if (!_material && SharedMaterialAsset) _material = SharedMaterialAsset->Get();
    if (!_material && Shape != MeshShape::None) _material = SharedMaterial(MaterialColor);
}

void MeshRenderer::OnActivate() {
    PrepareDrawing();
    RenderComponent::OnActivate();
}

Material& MeshRenderer::MaterialInstance() {
    if (!_ownsInstance || !_material) {
        _material = _material ? _material->Clone() : Material::Create();
        _ownsInstance = true;
    }
    return *_material;
}

} // namespace Platform::Render
