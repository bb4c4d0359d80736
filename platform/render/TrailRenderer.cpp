#include "platform/render/TrailRenderer.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace Platform::Render {

void TrailRenderer::Clear() {
    _first = 0;
    _count = 0;
}

TrailRenderer::Point TrailRenderer::PointAt(size_t index) const {
    const Stored& s = _ring[(_first + index) % _ring.size()];
    return {s.Position, float(_clock - s.Birth)};
}

void TrailRenderer::OnActivate() {
    RenderComponent::OnActivate();
    _ring.resize(size_t(std::max(MaxPoints, 2)));
    Clear();
}

void TrailRenderer::OnLateTick() {
    const Platform::Time& time = Object().GetEngine().GetTime();
    _clock += UseUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime();
    while (_count > 0 && _clock - _ring[_first].Birth >= double(Time)) {
        _first = (_first + 1) % _ring.size();
        --_count;
    }
    if (!Emitting) return;
    const Vec3 position = GetTransform().Position();
    if (_count > 0) {
        const Stored& last = _ring[(_first + _count - 1) % _ring.size()];
        if (glm::distance(last.Position, position) < MinVertexDistance) return;
    }
    if (_count == _ring.size()) { // full: the oldest point gives way
        _first = (_first + 1) % _ring.size();
        --_count;
    }
    _ring[(_first + _count) % _ring.size()] = {position, _clock};
    ++_count;
}

} // namespace Platform::Render
