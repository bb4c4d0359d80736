#include "platform/render/MeshRenderer.h"

namespace Platform::Render {

Material& MeshRenderer::MaterialInstance() {
    if (!_ownsInstance || !_material) {
        _material = _material ? _material->Clone() : Material::Create();
        _ownsInstance = true;
    }
    return *_material;
}

} // namespace Platform::Render
