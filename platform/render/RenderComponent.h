#pragma once
// Base of the behaviours the renderer draws or reads (mesh renderers, cameras, lights, particle
// systems, trails, sprites, blob shadows). While active, a component is listed with the engine's
// Renderer service (if there is one), so a frame walks flat lists instead of the scene tree.

#include "platform/core/Behaviour.h"

#include <cstdint>

namespace Platform::Render {

class Renderer;

enum class RenderKind : uint8_t { Mesh, Camera, Light, Particles, Trail, Sprite, BlobShadow, Count };

class RenderComponent : public Behaviour {
public:
    ~RenderComponent() override;
    RenderKind Kind() const { return _kind; }

    // Derived components that override these call the base first.
    void OnActivate() override;
    void OnDeactivate() override;

protected:
    explicit RenderComponent(RenderKind kind) : _kind(kind) {}

private:
    friend class Renderer;
    RenderKind _kind;
    Renderer* _renderer = nullptr;
    int32_t _renderSlot = -1;
};

} // namespace Platform::Render
