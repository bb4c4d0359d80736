#pragma once
// Confetti for the UI, which has no particle system: a fixed set of small rounded images made once
// under this object, thrown up from its centre by Play and falling, spinning and fading on real
// time, so a slowed game does not freeze them. Nothing is allocated while they fly.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace Ketch::UI {

class UIConfetti : public Loomwork::Core::MBWithLog {
public:
    /// Throws every piece again from the centre.
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    /// The pieces, made when the behaviour is created.
    size_t PieceCount() const { return _pieces.size(); }

    void OnCreate() override;
    void OnTick() override;
    void OnDeactivate() override { Stop(); }

    static void Describe(Platform::Assets::Fields<UIConfetti>& f);

private:
    struct Piece {
        Platform::Ref<Platform::UI::Image> Image;
        Platform::Vec2 Position{0.0f}, Velocity{0.0f};
        float Angle = 0.0f, Spin = 0.0f;
        Platform::Color Tint{1.0f};
    };
    void Place(Piece& piece, float fade);

    int _count = 60;
    float _duration = 2.2f;   // real seconds
    float _speedMin = 900.0f; // canvas units per second
    float _speedMax = 1900.0f;
    float _spread = 70.0f;    // degrees either side of straight up
    float _gravity = 2600.0f; // canvas units per second squared
    Platform::Vec2 _pieceSize{26.0f, 40.0f};
    std::vector<Platform::Color> _colors;
    std::vector<Piece> _pieces;
    float _elapsed = 0.0f;
    bool _playing = false;
};

} // namespace Ketch::UI
