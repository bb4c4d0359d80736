#pragma once
// The building blocks of the tutorial's hint sequences: frame routines run one after another as
// steps of one routine on an owner behaviour. Disposing a sequence's subscription stops it where it
// stands; nothing after its current step runs.

#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/rx/Subscription.h"
#include "platform/tasks/Routine.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace Ketch::UI {

/// Starts `sequence` on `owner` (which must be active) and returns the subscription that stops it.
Platform::Rx::Subscription RunSequence(Platform::Behaviour& owner, Platform::Tasks::Routine sequence);

/// A step that starts every routine at once (as routines of `owner`) and ends when all of them
/// have ended. Stopping the step stops the routines still running.
Platform::Tasks::Routine Parallel(Platform::Behaviour& owner, std::vector<Platform::Tasks::Routine> steps);

/// A copy of a shared easing preset, or the plain ease in-out shape when the presets are missing.
Platform::Math::AnimationCurve EaseInOutCurve();
Platform::Math::AnimationCurve FastInCurve();

/// A hint's finger left unset is the rectangle (and image) of the hint's own object.
void DefaultToOwnFinger(const Platform::Behaviour& hint, Platform::Ref<Platform::UI::RectTransform>& finger,
                        Platform::Ref<Platform::UI::Image>* image = nullptr);

/// Alpha of the two images that make up a finger (colours kept); missing images are skipped.
float FingerAlpha(const Platform::Ref<Platform::UI::Image>& first);
void SetFingerAlpha(const Platform::Ref<Platform::UI::Image>& first,
                    const Platform::Ref<Platform::UI::Image>& second, float alpha);

// Finger motions on real seconds, shaped by the ease in-out preset. Each takes its start value
// when it starts and writes the exact end value when it completes.

/// Both images' alpha from the first image's to `target`.
Platform::Tasks::Routine FadeFinger(Platform::Ref<Platform::UI::Image> first,
                                    Platform::Ref<Platform::UI::Image> second, float target, float duration);
/// Uniform local scale from the current x scale to `target`.
Platform::Tasks::Routine ScaleFinger(Platform::Ref<Platform::UI::RectTransform> finger, float target,
                                     float duration);
/// Anchored position to `target` (or by `offset`), along `curve`.
Platform::Tasks::Routine MoveFingerTo(Platform::Ref<Platform::UI::RectTransform> finger,
                                      Platform::Vec2 target, float duration,
                                      Platform::Math::AnimationCurve curve);
Platform::Tasks::Routine MoveFingerBy(Platform::Ref<Platform::UI::RectTransform> finger,
                                      Platform::Vec2 offset, float duration,
                                      Platform::Math::AnimationCurve curve);
/// Waits frame by frame while real time is not beyond now + `seconds` (0 s: one frame).
Platform::Tasks::Routine RealDelay(float seconds);

} // namespace Ketch::UI
