/*
 * Throws a fixed pool of paper pieces upwards and simulates them on unscaled time. OnCreate makes
 * the images hidden, Play gives each piece a new random state at the centre, and OnTick advances
 * velocity, position and angle until the duration is over, then calls Stop. Place is the one step
 * that copies a piece's state to its image, so Play and OnTick both end in it.
 */
#include "game/ui/UIConfetti.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Ketch::UI {

using namespace Platform;
namespace PUI = Platform::UI;

void UIConfetti::OnCreate() {
    // The palette must not stay empty, since its size is the divisor when colours are dealt out
    // below.
    if (_colors.empty())
        _colors = {Color(1.0f, 0.78f, 0.24f, 1.0f), Color(0.27f, 0.62f, 1.0f, 1.0f),
                   Color(1.0f, 0.35f, 0.42f, 1.0f), Color(0.4f, 0.9f, 0.5f, 1.0f), Color(1.0f)};
    _pieces.resize(size_t(std::max(_count, 0)));
    Engine& engine = Object().GetEngine();
    for (size_t i = 0; i < _pieces.size(); ++i) {
        SceneObject& o = engine.CreateObject("Confetti", &GetTransform());
        auto& rect = o.AddComponent<PUI::RectTransform>();
        rect.SizeDelta = _pieceSize;
        auto& image = o.AddComponent<PUI::Image>();
        image.RaycastTarget = false;
        image.CornerRadius = 6.0f;
        _pieces[i].Image = Ref<PUI::Image>(image);
        _pieces[i].Tint = _colors[i % _colors.size()];
        o.SetActive(false);
    }
}

void UIConfetti::Play() {
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    for (Piece& p : _pieces) {
        // 90 degrees is straight up, so the default spread of 70 gives angles from 20 to 160
        // degrees and each piece starts with some upward speed.
        float angle = (90.0f + Random::Range(-_spread, _spread)) * kDegToRad;
        p.Velocity = Vec2(std::cos(angle), std::sin(angle)) * Random::Range(_speedMin, _speedMax);
        p.Position = Vec2(0.0f);
        // Random start angles and spin rates keep the pieces from flipping in step.
        p.Angle = Random::Range(0.0f, 6.28f);
        p.Spin = Random::Range(4.0f, 12.0f);
        if (auto* image = p.Image.Get()) image->Object().SetActive(true);
        // Resets position and opacity at once; otherwise a piece thrown again would keep its last
        // place and faded tint until the next tick.
        Place(p, 1.0f);
    }
    _elapsed = 0.0f;
    _playing = !_pieces.empty();
}

void UIConfetti::Stop() {
    _playing = false;
    for (Piece& p : _pieces)
        if (auto* image = p.Image.Get()) image->Object().SetActive(false);
}

void UIConfetti::OnTick() {
    if (!_playing) return;
    float dt = GameTime().UnscaledDeltaTime();
    _elapsed += dt;
    if (_elapsed >= _duration) {
        Stop();
        return;
    }
    // Full opacity for the first half, then a linear fade.
    float fade = std::clamp(2.0f * (1.0f - _elapsed / _duration), 0.0f, 1.0f);
    for (Piece& p : _pieces) {
        p.Velocity.y -= _gravity * dt;
        // At 60 frames a second this keeps 98% of the speed per frame. A frame longer than about
        // 0.83 s would make the factor negative and turn the piece round, so the loss is capped at
        // the whole speed.
        p.Velocity *= 1.0f - std::min(1.2f * dt, 1.0f); // air drag
        p.Position += p.Velocity * dt;
        p.Angle += p.Spin * dt;
        Place(p, fade);
    }
}

// Writes one piece to its image. The angle may grow without wrapping, because only its cosine is
// used; the width follows that cosine's size but stops at 0.15, so a piece seen edge-on stays
// visible as a thin strip.
void UIConfetti::Place(Piece& p, float fade) {
    auto* image = p.Image.Get();
    if (!image) return;
    if (auto* rect = image->Rect()) rect->AnchoredPosition = p.Position;
    // The canvas draws no rotation: a flip about the vertical axis reads as spinning paper.
    image->GetTransform().SetLocalScale(Vec3(std::max(std::abs(std::cos(p.Angle)), 0.15f), 1.0f, 1.0f));
    // Fades from the piece's own stored colour, not from the image's current one, so the fade does
    // not compound from frame to frame.
    image->Tint = Color(p.Tint.r, p.Tint.g, p.Tint.b, p.Tint.a * fade);
}

void UIConfetti::Describe(Assets::Fields<UIConfetti>& f) {
    f.Field("_count", &UIConfetti::_count, 0, 2000)
        .Field("_duration", &UIConfetti::_duration)
        .Field("_speedMin", &UIConfetti::_speedMin)
        .Field("_speedMax", &UIConfetti::_speedMax)
        .Field("_spread", &UIConfetti::_spread)
        .Field("_gravity", &UIConfetti::_gravity)
        .Field("_pieceSize", &UIConfetti::_pieceSize);
}

} // namespace Ketch::UI
