#pragma once
// A hint finger that swipes: it appears at its start point, presses, slides one way (the next of
// its directions each time), lets go while fading, rests half a second, and starts again. Real
// time: it goes on while the game's time stands still. Deactivating it stops it where it stands.
// The pass is a timeline stepped in the widget's tick (no routine per pass: the hint shows during
// play, and a pass must not allocate).

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace Ketch::UI {

class UIElementTutorSwipeTo : public Loomwork::Core::MBWithLog {
public:
    void OnCreate() override;
    void OnActivate() override;
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<UIElementTutorSwipeTo>& f);

private:
    friend struct UIAuthoring;
    /// The next direction in turn, normalised and `_swipeDistance` long.
    Platform::Vec2 GetNextMovementOffset();
    void StartPass(double now);
    /// Places the finger `t` real s into the pass; true once the pass is over.
    bool ShowPassAt(float t);

    Platform::Ref<Platform::UI::RectTransform> _fingerRT;
    Platform::Ref<Platform::UI::Image> _fingerImage1;
    Platform::Ref<Platform::UI::Image> _fingerImage2;
    float _fingerPushedScale = 0.7f;
    float _fingerFadeDuration = 0.5f;             // real s of the fade-in
    float _fingerScaleDownDuration = 0.2f;        // real s of the press
    float _swipeDistance = 300.0f;                // canvas units of the parent per swipe
    float _swipeDuration = 0.5f;                  // real s of the slide
    float _disappearDelay = 0.3f;                 // real s after the slide starts before letting go
    float _disappearDuration = 0.3f;              // real s of the release and fade-out
    std::vector<Platform::Vec2> _swipeDirections; // used in turn; need not be normalised
    Platform::Vec2 _fingerStartPos{0.0f};
    int _currentDirectionIndex = 0;

    // The running pass.
    double _passStart = 0.0; // real s, total unscaled time
    float _startScale = 1.0f;
    Platform::Vec2 _offset{0.0f};
    // The plain shapes, for a content without the easing presets.
    Platform::Math::AnimationCurve _plainEaseInOut, _plainFastIn;
};

} // namespace Ketch::UI
