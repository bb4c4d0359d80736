#pragma once
// A named, shared material as content: {"type": "Platform::Render::MaterialAsset", "Shader": "Lit",
// "Colors": {"_MainColor": "#BDB6A6"}, "Floats": {...}}. Every renderer that refers to the same
// file draws with the one Material made from it, so code (colour schemes) can recolour all of them
// at once. Main thread only.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"
#include "platform/render/Material.h"

#include <map>
#include <memory>
#include <string>

namespace Platform::Render {

class MaterialAsset : public Assets::ConfigAsset {
public:
    /// A built-in shader by name (Shader::Find); an unknown name is reported and draws lit.
    std::string ShaderName = "Lit";
    std::map<std::string, Vec4> Colors;
    std::map<std::string, float> Floats;

    /// The shared material, made from the fields on first use.
    const std::shared_ptr<Material>& Get() const;

    static void Describe(Assets::Fields<MaterialAsset>& f) {
        f.Field("Shader", &MaterialAsset::ShaderName)
            .Field("Colors", &MaterialAsset::Colors)
            .Field("Floats", &MaterialAsset::Floats);
    }

private:
    mutable std::shared_ptr<Material> _material;
};

} // namespace Platform::Render
