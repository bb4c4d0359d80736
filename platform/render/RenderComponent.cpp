#include "platform/render/RenderComponent.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace Platform::Render {

RenderComponent::~RenderComponent() {
    if (_renderer) _renderer->Detach(*this);
}

void RenderComponent::OnActivate() {
    if (Renderer* renderer = Renderer::Of(Object().GetEngine())) renderer->Attach(*this);
}

void RenderComponent::OnDeactivate() {
    if (_renderer) _renderer->Detach(*this);
}

} // namespace Platform::Render
