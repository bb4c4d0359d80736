#include "platform/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace Platform::Physics {

namespace {
const std::string kNoName;

/// Parses a whole decimal layer number 0..31; -1 otherwise.
int ParseLayerNumber(std::string_view key) {
    int value = -1;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc() || end != key.data() + key.size() || value < 0 || value >= kLayerCount) return -1;
    return value;
}
} // namespace

PhysicsSettings::PhysicsSettings() {
    _names[0] = "Default";
    _names[1] = "TransparentFX";
    _names[2] = "Ignore Raycast";
    _names[4] = "Water";
    _names[5] = "UI";
    _matrix.fill(kAllLayers);
}

const std::string& PhysicsSettings::LayerName(int layer) const {
    return layer >= 0 && layer < kLayerCount ? _names[layer] : kNoName;
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (_names[i] == name) return i;
    return -1;
}

LayerMask PhysicsSettings::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= MaskOf(layer);
    return mask;
}

void PhysicsSettings::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) _names[layer] = std::move(name);
}

void PhysicsSettings::SetInteract(int a, int b, bool interact) {
    a &= 31;
    b &= 31;
    if (interact) {
        _matrix[a] |= MaskOf(b);
        _matrix[b] |= MaskOf(a);
    } else {
        _matrix[a] &= ~MaskOf(b);
        _matrix[b] &= ~MaskOf(a);
    }
}

// File format:
//   { "gravity": [x, y, z],
//     "layers": { "0": "Default", "3": "Ground", ... },        unnamed layers are left out
//     "ignore": { "Player": ["NotCollidingWithPlayer", ...] } } pairs that do not interact
bool PhysicsSettings::Parse(std::string_view text, std::string_view source, PhysicsSettings& out,
                            std::string& error) {
    using nlohmann::json;
    auto fail = [&](const std::string& where, const std::string& what) {
        error = std::string(source) + ": " + where + (where.empty() ? "" : ": ") + what;
        return false;
    };
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail("", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) return fail("", "expected an object at the top");
    for (auto& [key, value] : root.items())
        if (key != "gravity" && key != "layers" && key != "ignore") return fail(key, "unknown entry");

    PhysicsSettings result;
    if (root.contains("gravity")) {
        const json& g = root["gravity"];
        if (!g.is_array() || g.size() != 3) return fail("gravity", "expected three numbers [x, y, z]");
        for (size_t i = 0; i < 3; ++i)
            if (!g[i].is_number()) return fail("gravity[" + std::to_string(i) + "]", "expected a number");
        result.Gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
    }

    if (root.contains("layers")) {
        const json& layers = root["layers"];
        if (!layers.is_object()) return fail("layers", "expected an object of layer number to name");
        result._names.fill(std::string());
        for (auto& [key, value] : layers.items()) {
            const std::string where = "layers.\"" + key + "\"";
            int layer = ParseLayerNumber(key);
            if (layer < 0) return fail(where, "layer numbers are 0..31");
            if (!value.is_string() || value.get<std::string>().empty())
                return fail(where, "expected a non-empty name");
            std::string name = value.get<std::string>();
            if (int other = result.NameToLayer(name); other >= 0)
                return fail(where, "name \"" + name + "\" is already layer " + std::to_string(other));
            result._names[layer] = std::move(name);
        }
    }

    if (root.contains("ignore")) {
        const json& ignore = root["ignore"];
        if (!ignore.is_object()) return fail("ignore", "expected an object of layer name to a list of names");
        for (auto& [key, value] : ignore.items()) {
            const std::string where = "ignore.\"" + key + "\"";
            int a = result.NameToLayer(key);
            if (a < 0) return fail(where, "no layer is named \"" + key + "\"");
            if (!value.is_array()) return fail(where, "expected a list of layer names");
            for (size_t i = 0; i < value.size(); ++i) {
                const std::string at = where + "[" + std::to_string(i) + "]";
                if (!value[i].is_string()) return fail(at, "expected a layer name");
                int b = result.NameToLayer(value[i].get<std::string>());
                if (b < 0) return fail(at, "no layer is named \"" + value[i].get<std::string>() + "\"");
                result.SetInteract(a, b, false);
            }
        }
    }
    out = std::move(result);
    return true;
}

bool PhysicsSettings::LoadFile(const std::string& path, PhysicsSettings& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, out, error);
}

} // namespace Platform::Physics
