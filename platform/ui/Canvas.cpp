#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace Platform::UI {

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (Scaling == ScaleMode::ConstantPixelSize || ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return 1.0f;
    if (Scaling == ScaleMode::MatchSmallerSide)
        return std::min(screen.x, screen.y) / std::min(ReferenceResolution.x, ReferenceResolution.y);
    float logW = std::log2(screen.x / ReferenceResolution.x);
    float logH = std::log2(screen.y / ReferenceResolution.y);
    return std::exp2(logW + (logH - logW) * std::clamp(MatchWidthOrHeight, 0.0f, 1.0f));
}

Canvas& Canvas::Root() {
    Canvas* root = this;
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (auto* c = t->Object().GetComponent<Canvas>()) root = c;
    return *root;
}

void Canvas::OnActivate() {
    if (auto* ui = UISystem::Current()) ui->Register(*this);
}

void Canvas::OnDeactivate() {
    if (auto* ui = UISystem::Current()) ui->Unregister(*this);
}

} // namespace Platform::UI
