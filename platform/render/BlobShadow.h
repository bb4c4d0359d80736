#pragma once
// A soft dark disc on the ground below its object: the cheap contact shadow of a phone game.
// The renderer finds the ground with its ground probe (by default the tops of the meshes below)
// and fades the disc out as the object rises.

#include "platform/render/RenderComponent.h"

namespace Platform::Render {

class BlobShadow final : public RenderComponent {
public:
    BlobShadow() : RenderComponent(RenderKind::BlobShadow) {}

    float Radius = 0.55f;     // metres, at ground contact
    float Opacity = 0.45f;    // 0..1 at ground contact
    float FadeHeight = 4.0f;  // metres above the ground where it has faded out
    float ProbeHeight = 0.5f; // the ground is searched from this far above the object's origin
};

} // namespace Platform::Render
