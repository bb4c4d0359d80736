#pragma once
// Project-wide physics data: the 32 named layers, which layer pairs interact (the collision
// matrix) and gravity. Loaded from the project file (content/project/physics.json); a fresh
// PhysicsSettings has the engine's built-in layer names and every pair interacting.
//
// The matrix governs everything between two colliders: contacts, and trigger-enter events.
// Casts do not use it; they take a layer mask of their own.

#include "platform/math/Math.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform::Physics {

/// One bit per layer (bit i = layer i).
using LayerMask = uint32_t;
inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask MaskOf(int layer) {
    return LayerMask(1) << (layer & 31);
}

class PhysicsSettings {
public:
    /// Built-in names ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5),
    /// all pairs interacting, gravity (0, -9.81, 0).
    PhysicsSettings();

    /// The layer's name, empty when unnamed or out of range.
    const std::string& LayerName(int layer) const;
    /// The layer of that name, or -1.
    int NameToLayer(std::string_view name) const;
    /// The mask of the named layers; unknown names add nothing.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;
    void SetLayerName(int layer, std::string name);

    bool Interact(int a, int b) const { return (_matrix[a & 31] & MaskOf(b)) != 0; }
    /// Symmetric: sets the pair (a, b) and (b, a).
    void SetInteract(int a, int b, bool interact);
    /// The layers that interact with `layer`.
    LayerMask InteractionMask(int layer) const { return _matrix[layer & 31]; }

    Vec3 Gravity{0.0f, -9.81f, 0.0f};

    /// Reads settings from JSON text. On failure returns false and sets `error` to a message that
    /// names `source` and the place of the fault; `out` is left unchanged.
    static bool Parse(std::string_view text, std::string_view source, PhysicsSettings& out,
                      std::string& error);
    /// Parse() on a file's contents; a missing or unreadable file is an error too.
    static bool LoadFile(const std::string& path, PhysicsSettings& out, std::string& error);

private:
    std::array<std::string, kLayerCount> _names;
    std::array<LayerMask, kLayerCount> _matrix;
};

} // namespace Platform::Physics
