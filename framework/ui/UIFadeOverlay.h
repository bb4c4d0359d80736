#pragma once
// The full-screen fade of the UI manager: an image stretched over everything on its own canvas
// group, whose opacity fades on scaled game time (stepped by the UI tweens). It blocks input
// unless fully transparent. A new fade takes over from one still running, from the opacity
// reached; the one taken over ends at once without error.

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/Task.h"

namespace Platform {
class SceneObject;
}
namespace Platform::UI {
class CanvasGroup;
class Image;
} // namespace Platform::UI

namespace Loomwork::Core::UI {

class UIFadeOverlay {
public:
    /// Dresses `object` (the manager's "FadeImage" group) with the group and the image.
    void Create(Platform::SceneObject& object, const Platform::Color& color);

    /// Fades the opacity to `targetAlpha` over `duration` seconds of game time; completes one frame
    /// after the last step.
    Platform::Tasks::Task<> FadeTo(float targetAlpha, float duration);
    /// The overlay's colour; its alpha is always 1 (the opacity is the fade's).
    void SetColor(const Platform::Color& color);

    Platform::UI::CanvasGroup* Group() const { return _group.Get(); }
    Platform::UI::Image* Image() const { return _image.Get(); }

private:
    Platform::Ref<Platform::UI::CanvasGroup> _group;
    Platform::Ref<Platform::UI::Image> _image;
    Platform::Tasks::CancellationTokenSource _running;
};

} // namespace Loomwork::Core::UI
