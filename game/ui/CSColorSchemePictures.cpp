#include "game/ui/CSColorSchemePictures.h"

#include "framework/core/managers/Managers.h"
#include "game/app/MColorSchemes.h"
#include "platform/render/Texture.h"

namespace Ketch::Systems {

using namespace Platform;
using Components::CColorSchemePictureColor;
using Components::CColorSchemePictureSprite;
using Configs::ColorScheme;
using Loomwork::Core::ManagersCore::Managers;

namespace {
// Sprite renderers draw textures (rows top-down); UI sprites keep rows bottom-up.
std::shared_ptr<Render::Texture> TextureOf(const UI::SpriteData& sprite) {
    const size_t row = size_t(sprite.Width) * 4;
    std::vector<uint8_t> flipped(sprite.Rgba.size());
    for (int y = 0; y < sprite.Height; ++y)
        std::copy_n(sprite.Rgba.begin() + std::ptrdiff_t(size_t(y) * row), row,
                    flipped.begin() + std::ptrdiff_t(size_t(sprite.Height - 1 - y) * row));
    return Render::Texture::Create(sprite.Width, sprite.Height, std::move(flipped));
}
} // namespace

// Each picture is set at once to the scheme in force and again at every change, for as long as it
// lives; `apply` sets it when the picture has an entry for the scheme. `lead` and `what` make the
// message for a scheme without one (the sprite system's begins with a blank).
template <class C, class Apply>
void FollowScheme(AppManagers::MColorSchemes* schemes, C& component, const Loomwork::Core::MBWithLog& system,
                  const char* lead, const char* what, Apply apply) {
    if (!schemes) return;
    Ref<C> ref(&component);
    schemes->CurrentColorScheme()
        .Subscribe([&system, ref, lead, what, apply](const ColorScheme* scheme) {
            C* c = ref.Get();
            if (!c || !scheme) return;
            if (!apply(*c, scheme->AssociatedSchemeInEnum))
                system.LogWarning(lead + c->Object().Name() + " doesn't have " + what + " entry for '" +
                                  scheme->AssetName() + "' color scheme.");
        })
        .AddTo(component.LifetimeDisposables);
}

Tasks::Task<> CSColorSchemePictureColor::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<AppManagers::MColorSchemes>();
}

void CSColorSchemePictureColor::OnComponentRegistered(CColorSchemePictureColor& component) {
    FollowScheme(_mColorSchemes, component, *this, "", "color",
                 [](CColorSchemePictureColor& c, Configs::ColorSchemes key) {
                     auto it = c.SchemesColors.find(key);
                     if (it == c.SchemesColors.end()) return false;
                     if (auto* image = c.TargetImage.Get()) image->SetColor(it->second);
                     if (auto* sprite = c.TargetGlyphdrawer.Get()) sprite->SetColor(it->second);
                     return true;
                 });
}

Tasks::Task<> CSColorSchemePictureSprite::OnSystemEnable() {
    _mColorSchemes = co_await Managers::ResolveAsync<AppManagers::MColorSchemes>();
}

void CSColorSchemePictureSprite::OnComponentRegistered(CColorSchemePictureSprite& component) {
    FollowScheme(_mColorSchemes, component, *this, " ", "sprite",
                 [](CColorSchemePictureSprite& c, Configs::ColorSchemes key) {
                     auto it = c.SchemesSprites.find(key);
                     if (it == c.SchemesSprites.end()) return false;
                     if (auto* image = c.TargetImage.Get()) image->Picture = it->second.Shared();
                     if (auto* sprite = c.TargetGlyphdrawer.Get())
                         sprite->Sprite = it->second ? TextureOf(*it->second) : nullptr;
                     return true;
                 });
}

} // namespace Ketch::Systems
