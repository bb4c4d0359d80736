#pragma once
// A UI image or sprite renderer whose picture follows the colour scheme (see ColorSchemePicture).

#include "game/ui/CColorSchemePictureColor.h"
#include "platform/assets/References.h"
#include "platform/ui/Sprite.h"

namespace Ketch::Components {

class CColorSchemePictureSprite : public ColorSchemePicture<CColorSchemePictureSprite> {
public:
    static constexpr const char* kLogName = "CColorSchemePictureSprite";
    using SchemesSpritesDictionary =
        std::map<Configs::ColorSchemes, Platform::Assets::AssetRef<Platform::UI::SpriteData>>;
    SchemesSpritesDictionary SchemesSprites;

    static void Describe(Platform::Assets::Fields<CColorSchemePictureSprite>& f) {
        f.Field("SchemesSprites", &CColorSchemePictureSprite::SchemesSprites);
    }
};

} // namespace Ketch::Components
