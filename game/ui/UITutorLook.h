#pragma once
// Small pieces of the tutorial hints' look, for designers to place on hint objects.
// UIShapeSprite gives its image a soft disc (shadows) or a ring (tap rings) drawn in code, so the
// hints need no image files. UIAlphaFollow keeps a graphic's alpha at a share of another's, so a
// shadow or an outline fades with the finger it belongs to.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/ui/Graphic.h"

namespace Ketch::UI {

enum class UIShape { Disc, Ring };
void Describe(Platform::Assets::EnumNames<UIShape>& names);

class UIShapeSprite : public Loomwork::Core::MBWithLog {
public:
    void OnCreate() override;

    /// The shape's pixels: white, the alpha carrying the shape (rows bottom-up).
    static Platform::UI::Sprite Make(UIShape shape, int size, float softness, float thickness);

    static void Describe(Platform::Assets::Fields<UIShapeSprite>& f);

private:
    UIShape _shape = UIShape::Disc;
    int _size = 128;          // pixels across
    float _softness = 0.5f;   // share of the radius over which the edge fades
    float _thickness = 0.15f; // ring: share of the radius
};

class UIAlphaFollow : public Loomwork::Core::MBWithLog {
public:
    void OnLateTick() override;

    static void Describe(Platform::Assets::Fields<UIAlphaFollow>& f);

private:
    Platform::Ref<Platform::UI::Graphic> _source;
    float _share = 1.0f; // this graphic's alpha when the source's is 1
};

} // namespace Ketch::UI
