#pragma once
// Drives the real camera from the virtual cameras. After every late tick (a phase hook, so all
// targets have moved) it picks the live virtual camera with the highest priority (the later
// activated one wins a tie), blends from the previous one when it changes, adds shakes and writes
// the pose to its own transform; FieldOfView() is read by the renderer's camera.

#include "platform/assets/Fields.h"
#include "platform/camera/CameraShake.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform::Camera {

enum class BlendStyle { Cut, EaseInOut, Linear };

struct BlendDefinition {
    BlendStyle Style = BlendStyle::EaseInOut;
    float Time = 0.5f;
    static void Describe(Assets::Fields<BlendDefinition>& f); // CameraTypes.cpp
};

class CameraBrain : public Behaviour {
public:
    static constexpr int kSystemOrder = 1000; // after the late-tick streams and tasks

    BlendDefinition DefaultBlend;
    /// Blends for particular pairs, by virtual camera object name ("" matches any).
    struct CustomBlend {
        std::string From, To;
        BlendDefinition Blend;
        static void Describe(Assets::Fields<CustomBlend>& f); // CameraTypes.cpp
    };
    std::vector<CustomBlend> CustomBlends;
    /// Applied to the renderer's camera; the brain only computes it.
    std::function<void(float)> ApplyFieldOfView;
    /// May move the blended pose before it is applied (the game keeps the view out of walls).
    std::function<void(CameraPose&)> AdjustPose;
    /// The next update takes the live camera without blending from the one before.
    void Cut() { _cutNext = true; }

    /// The brain of the current engine, if any.
    static CameraBrain* Current();

    VirtualCamera* ActiveCamera() const { return _active.Get(); }
    bool IsBlending() const { return _blendDuration > 0.0f && _blendElapsed < _blendDuration; }
    float FieldOfView() const { return _output.FieldOfView; }
    const CameraPose& Output() const { return _output; }
    void AddShake(const ShakeSet::Shake& shake) { _shakes.Add(shake); }
    size_t ShakeCount() const { return _shakes.Count(); }

    /// Virtual cameras register with the current brain while they are active.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);

    void OnActivate() override;
    void OnDeactivate() override;
    /// Updates at once (tests and the first frame).
    void UpdateNow(float dt);

private:
    BlendDefinition BlendFor(const VirtualCamera* from, const VirtualCamera& to) const;
    /// The pose `w` (0..1, eased) of the way from one camera's pose to another's.
    static CameraPose Blend(const CameraPose& from, const VirtualCamera* fromCamera, const CameraPose& to,
                            const VirtualCamera& toCamera, float w);
    VirtualCamera* PickLive() const;

    std::vector<VirtualCamera*> _cameras;
    Ref<VirtualCamera> _active;
    Ref<VirtualCamera> _blendFrom;
    CameraPose _blendFromPose;
    BlendDefinition _blend;
    float _blendDuration = 0.0f;
    float _blendElapsed = 0.0f;
    CameraPose _output;
    ShakeSet _shakes;
    // The brain's late-tick work, a system while the brain is active (after every OnLateTick).
    struct LateTickSystem final : EngineSystem {
        CameraBrain* Brain = nullptr;
        void OnLateTick() override;
    } _system;
    bool _hooked = false;
    bool _cutNext = false;
};

} // namespace Platform::Camera
