/*
 * Sends a fixed pool of coin images along curved paths on unscaled time. OnCreate builds the coins
 * hidden, Play picks a bend for each and resets one shared clock, and OnTick works out each coin's
 * place from that clock and its index, so coins need no timers of their own. Stop hides them, and
 * OnTick calls it when the run is over.
 */
#include "game/ui/UICoinFlight.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Ketch::UI {

using namespace Platform;
namespace PUI = Platform::UI;

void UICoinFlight::OnCreate() {
    _coins.resize(size_t(std::max(_count, 0)));
    Engine& engine = Object().GetEngine();
    for (Coin& coin : _coins) {
        SceneObject& o = engine.CreateObject("Coin", &GetTransform());
        auto& rect = o.AddComponent<PUI::RectTransform>();
        rect.AnchorMin = rect.AnchorMax = Vec2(0.0f);
        rect.SizeDelta = Vec2(_size);
        auto& image = o.AddComponent<PUI::Image>();
        image.RaycastTarget = false;
        // Half the side as corner radius turns the square image into a disc.
        image.CornerRadius = _size * 0.5f;
        image.Tint = _color;
        coin.Image = Ref<PUI::Image>(image);
        o.SetActive(false);
    }
}

void UICoinFlight::Play(Vec2 from, Vec2 to) {
    _from = from;
    _to = to;
    const Vec2 along = to - from;
    const float length = glm::length(along);
    // Points closer than 0.001 units give no usable direction, and dividing by their distance
    // could produce NaN, so straight up stands in.
    const Vec2 side = length > 1e-3f ? Vec2(-along.y, along.x) / length : Vec2(0.0f, 1.0f);
    // From (0, 0) to (1000, 0) with an arc height of 260, side is (0, 1) and the control point
    // lands at x 500 with y between 0 and 520.
    for (Coin& coin : _coins) {
        // Each coin bows out to its own side a little, so the stream spreads like a spray.
        coin.Control =
            (from + to) * 0.5f + side * _arcHeight * Random::Range(-1.0f, 1.0f) + Vec2(0.0f, _arcHeight);
        // Hides coins still in the air from an earlier Play; OnTick shows each again at its turn.
        if (auto* image = coin.Image.Get()) image->Object().SetActive(false);
    }
    _elapsed = 0.0f;
    _playing = !_coins.empty();
}

void UICoinFlight::Stop() {
    _playing = false;
    for (Coin& coin : _coins)
        if (auto* image = coin.Image.Get()) image->Object().SetActive(false);
}

void UICoinFlight::OnTick() {
    if (!_playing) return;
    _elapsed += GameTime().UnscaledDeltaTime();
    if (_elapsed >= TotalDuration()) {
        Stop();
        return;
    }
    for (size_t i = 0; i < _coins.size(); ++i) {
        auto* image = _coins[i].Image.Get();
        if (!image) continue;
        // With the default timings coin 3 starts at 0.15 s, so at 0.425 s its t is 0.5. Below 0 it
        // has not left yet, from 1 on it has landed.
        const float t = (_elapsed - _stagger * float(i)) / _flightTime;
        const bool flying = t >= 0.0f && t < 1.0f;
        if (image->Object().ActiveSelf() != flying) image->Object().SetActive(flying);
        if (!flying) continue;
        const float e = t * t * (3.0f - 2.0f * t); // eased: a quick launch, a soft landing
        // Blending two blends by the same e gives a quadratic Bezier curve. At e = 0.5 the coin is
        // a quarter from, half control and a quarter to, so it bends towards the control point
        // without reaching it.
        const Vec2 a = glm::mix(_from, _coins[i].Control, e), b = glm::mix(_coins[i].Control, _to, e);
        if (auto* rect = image->Rect()) rect->AnchoredPosition = glm::mix(a, b, e);
        // Grows out of the character and shrinks into the counter.
        const float scale = 0.6f + 0.8f * std::sin(3.14159265f * t);
        // Follows t, not the eased e: 0.6 at launch, 1.4 halfway, 0.6 on landing.
        image->GetTransform().SetLocalScale(Vec3(scale, scale, 1.0f));
    }
}

void UICoinFlight::Describe(Assets::Fields<UICoinFlight>& f) {
    f.Field("_count", &UICoinFlight::_count)
        .Field("_flightTime", &UICoinFlight::_flightTime)
        .Field("_stagger", &UICoinFlight::_stagger)
        .Field("_arcHeight", &UICoinFlight::_arcHeight)
        .Field("_size", &UICoinFlight::_size)
        .Color("_color", &UICoinFlight::_color);
}

} // namespace Ketch::UI
