#include "game/ui/UITutorLook.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ketch::UI {

using namespace Platform;

void Describe(Assets::EnumNames<UIShape>& names) {
    names("Disc", UIShape::Disc)("Ring", UIShape::Ring);
}

Platform::UI::Sprite UIShapeSprite::Make(UIShape shape, int size, float softness, float thickness) {
    size = std::clamp(size, 4, 1024);
    auto sprite = std::make_shared<Platform::UI::SpriteData>();
    sprite->Name = shape == UIShape::Ring ? "ring" : "disc";
    sprite->Width = sprite->Height = size;
    sprite->Rgba.resize(size_t(size) * size_t(size) * 4);
    const float r = float(size) * 0.5f;
    const float soft = std::max(softness, 1.0f / r); // at least a pixel of edge: no jagged rims
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r; // 0 centre, 1 rim
            float a = std::clamp((1.0f - d) / soft, 0.0f, 1.0f);
            if (shape == UIShape::Ring)
                a = std::min(a, std::clamp((d - (1.0f - thickness)) / soft, 0.0f, 1.0f));
            uint8_t* p = &sprite->Rgba[size_t((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * a * (3 - 2 * a) * 255.0f);
        }
    return sprite;
}

void UIShapeSprite::OnCreate() {
    auto* image = GetComponent<Platform::UI::Image>();
    if (!image) {
        LogError("needs an image on the same object");
        return;
    }
    image->Picture = Make(_shape, _size, _softness, _thickness);
}

void UIShapeSprite::Describe(Assets::Fields<UIShapeSprite>& f) {
    f.Field("_shape", &UIShapeSprite::_shape)
        .Field("_size", &UIShapeSprite::_size)
        .Field("_softness", &UIShapeSprite::_softness)
        .Field("_thickness", &UIShapeSprite::_thickness);
}

void UIAlphaFollow::OnLateTick() {
    const Platform::UI::Graphic* source = _source.Get();
    auto* own = GetComponent<Platform::UI::Graphic>();
    if (source && own) own->Tint.a = source->Tint.a * _share;
}

void UIAlphaFollow::Describe(Assets::Fields<UIAlphaFollow>& f) {
    f.Field("_source", &UIAlphaFollow::_source).Field("_share", &UIAlphaFollow::_share);
}

} // namespace Ketch::UI
