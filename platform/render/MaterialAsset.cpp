#include "platform/render/MaterialAsset.h"

#include "platform/core/Log.h"

namespace Platform::Render {

const std::shared_ptr<Material>& MaterialAsset::Get() const {
    if (_material) return _material;
    const Shader* shader = Shader::Find(ShaderName);
    if (!shader) {
        Log::Error("[MaterialAsset]: '" + AssetPath() + "' names the unknown shader '" + ShaderName + "'");
        shader = &Shader::Lit();
    }
    _material = Material::Create(*shader, AssetName());
    for (const auto& [name, value] : Colors)
        _material->SetColor(name, value);
    for (const auto& [name, value] : Floats)
        _material->SetFloat(name, value);
    return _material;
}

} // namespace Platform::Render
