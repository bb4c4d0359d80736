#pragma once
// Coins that fly in an arc from one point of the screen to another (the paid reward going from
// the character to the money counter): a fixed set of round gold images made once under this
// object, set off one after another by Play and moved on real time. Nothing is allocated while
// they fly. The object should cover its canvas, so positions are canvas units from bottom left.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace Ketch::UI {

class UICoinFlight : public Loomwork::Core::MBWithLog {
public:
    /// Sends every coin from `from` to `to` (canvas units, origin bottom left).
    void Play(Platform::Vec2 from, Platform::Vec2 to);
    void Stop();
    bool IsPlaying() const { return _playing; }
    /// Real seconds from Play until the last coin lands.
    float TotalDuration() const { return _stagger * float(std::max(_count - 1, 0)) + _flightTime; }
    size_t CoinCount() const { return _coins.size(); }

    void OnCreate() override;
    void OnTick() override;
    void OnDeactivate() override { Stop(); }

    static void Describe(Platform::Assets::Fields<UICoinFlight>& f);

private:
    struct Coin {
        Platform::Ref<Platform::UI::Image> Image;
        Platform::Vec2 Control{0.0f}; // the arc's bend
    };

    int _count = 12;
    float _flightTime = 0.55f; // real seconds per coin
    float _stagger = 0.05f;    // between two coins' starts
    float _arcHeight = 260.0f; // canvas units the path bows out
    float _size = 70.0f;
    Platform::Color _color{1.0f, 0.78f, 0.24f, 1.0f};
    std::vector<Coin> _coins;
    Platform::Vec2 _from{0.0f}, _to{0.0f};
    float _elapsed = 0.0f;
    bool _playing = false;
};

} // namespace Ketch::UI
