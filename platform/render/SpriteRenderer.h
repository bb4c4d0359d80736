#pragma once
// A flat coloured (optionally textured) rectangle: either turned to face the camera (billboard)
// or fixed in its transform's XY plane, facing -Z. Drawn blended after the opaque scene.

#include "platform/render/Material.h"
#include "platform/render/RenderComponent.h"
#include "platform/render/Texture.h"

#include <memory>

namespace Platform::Render {

class SpriteRenderer final : public RenderComponent {
public:
    SpriteRenderer() : RenderComponent(RenderKind::Sprite) {}

    Vec2 Size{1.0f, 1.0f};           // metres, before the transform's scale
    Vec2 Pivot{0.5f, 0.5f};          // 0..1 within the rectangle
    bool Billboard = true;           // face the camera; otherwise lie in the transform's XY plane
    std::shared_ptr<Texture> Sprite; // null draws a plain rectangle

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    /// Null uses the built-in sprite material.
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

private:
    friend struct SpriteRendererFields; // content sets the colour
    Color _color{1.0f};
    std::shared_ptr<Material> _material;
};

} // namespace Platform::Render
