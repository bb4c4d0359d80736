#pragma once
// A material: a shader and named colour, float and texture properties ("_MainColor",
// "_EmissionColor", any float by name). Materials are shared through std::shared_ptr, so changing a
// shared material recolours everything that draws with it; Clone() makes an independent copy.
// Main thread only.

#include "platform/math/Math.h"
#include "platform/render/Shader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Render {

class Texture;

class Material {
public:
    explicit Material(const Shader& shader = Shader::Lit(), std::string name = {});
    /// An independent copy: same shader and property values, its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(const Shader& shader = Shader::Lit(), std::string name = {});
    static std::shared_ptr<Material> Create(const Shader& shader, std::string name, const Color& mainColor);
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const Shader& GetShader() const { return *_shader; }
    /// Keeps every property; properties the new shader reads and this material lacks get the
    /// shader's defaults.
    void SetShader(const Shader& shader);

    /// Interned id of a property name; ids are stable for the whole run.
    static int PropertyToId(std::string_view name);

    void SetColor(int id, const Color& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyToId(name), value); }
    /// (0, 0, 0, 0) when the material has no such colour.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToId(name)); }
    bool HasColor(std::string_view name) const;

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    /// 0 when the material has no such float.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToId(name)); }
    bool HasFloat(std::string_view name) const;

    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// Null when unset.
    const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;

    /// Replaces every property with `other`'s (the shader stays; properties it reads that `other`
    /// lacks get its defaults). Used to save and restore a material's whole state.
    void CopyPropertiesFrom(const Material& other);

    /// Unique per material object (sort keys).
    uint32_t Id() const { return _id; }
    /// Bumped on every change.
    uint32_t Version() const { return _version; }

    // Interned ids of the properties the built-in shaders read.
    static int MainColorId();
    static int EmissionColorId();
    static int MainTexId();

private:
    template <class V> struct Property {
        int Id;
        V Value;
    };
    void AddShaderDefaults();

    const Shader* _shader;
    std::string _name;
    uint32_t _id;
    uint32_t _version = 0;
    std::vector<Property<Color>> _colors;
    std::vector<Property<float>> _floats;
    std::vector<Property<std::shared_ptr<Texture>>> _textures;
};

} // namespace Platform::Render
