#include "platform/render/Material.h"

#include "platform/render/Texture.h"

#include <algorithm>
#include <unordered_map>

namespace Platform::Render {

namespace {
uint32_t s_nextMaterialId = 1;

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Names {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> Ids;
};
Names& PropertyNames() {
    static Names names;
    return names;
}

template <class P> auto* FindProperty(P& list, int id) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

template <class P, class V> void Assign(P& list, int id, V value) {
    if (auto* p = FindProperty(list, id))
        p->Value = std::move(value);
    else
        list.push_back({id, std::move(value)});
}

template <class P, class V> V Read(const P& list, int id, V fallback) {
    auto* p = FindProperty(list, id);
    return p ? p->Value : fallback;
}

template <class P> bool HasProperty(const P& list, std::string_view name) {
    auto& ids = PropertyNames().Ids;
    auto it = ids.find(name);
    return it != ids.end() && FindProperty(list, it->second) != nullptr;
}
} // namespace

int Material::PropertyToId(std::string_view name) {
    auto& ids = PropertyNames().Ids;
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    int id = int(ids.size());
    ids.emplace(std::string(name), id);
    return id;
}

int Material::MainColorId() {
    static const int id = PropertyToId("_MainColor");
    return id;
}
int Material::EmissionColorId() {
    static const int id = PropertyToId("_EmissionColor");
    return id;
}
int Material::MainTexId() {
    static const int id = PropertyToId("_MainTex");
    return id;
}

Material::Material(const Shader& shader, std::string name)
    : _shader(&shader), _name(std::move(name)), _id(s_nextMaterialId++) {
    AddShaderDefaults();
}

Material::Material(const Material& other)
    : _shader(other._shader), _name(other._name), _id(s_nextMaterialId++), _colors(other._colors),
      _floats(other._floats), _textures(other._textures) {}

std::shared_ptr<Material> Material::Create(const Shader& shader, std::string name) {
    return std::make_shared<Material>(shader, std::move(name));
}

std::shared_ptr<Material> Material::Create(const Shader& shader, std::string name, const Color& mainColor) {
    auto m = Create(shader, std::move(name));
    m->SetColor(MainColorId(), mainColor);
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

void Material::AddShaderDefaults() {
    for (auto& d : _shader->ColorDefaults()) {
        int id = PropertyToId(d.Name);
        if (!FindProperty(_colors, id)) _colors.push_back({id, d.Value});
    }
    for (auto& d : _shader->FloatDefaults()) {
        int id = PropertyToId(d.Name);
        if (!FindProperty(_floats, id)) _floats.push_back({id, d.Value});
    }
}

void Material::SetShader(const Shader& shader) {
    _shader = &shader;
    AddShaderDefaults();
    ++_version;
}

void Material::SetColor(int id, const Color& value) {
    Assign(_colors, id, value);
    ++_version;
}

Color Material::GetColor(int id) const {
    return Read(_colors, id, Color(0.0f));
}

bool Material::HasColor(std::string_view name) const {
    return HasProperty(_colors, name);
}

void Material::SetFloat(int id, float value) {
    Assign(_floats, id, value);
    ++_version;
}

float Material::GetFloat(int id) const {
    return Read(_floats, id, 0.0f);
}

bool Material::HasFloat(std::string_view name) const {
    return HasProperty(_floats, name);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    Assign(_textures, PropertyToId(name), std::move(texture));
    ++_version;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
    static const std::shared_ptr<Texture> none;
    auto& ids = PropertyNames().Ids;
    auto it = ids.find(name);
    if (it == ids.end()) return none;
    auto* p = FindProperty(_textures, it->second);
    return p ? p->Value : none;
}

void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    _colors = other._colors;
    _floats = other._floats;
    _textures = other._textures;
    AddShaderDefaults();
    ++_version;
}

} // namespace Platform::Render
