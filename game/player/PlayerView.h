#pragma once
// The view the player steers in: whoever owns the camera names its transform here, and the
// player's systems read its forward direction. One per engine; the player's code needs nothing
// of the camera manager.

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace Ketch::Systems {

class PlayerView final {
public:
    explicit PlayerView(Platform::Engine&) {}

    static PlayerView& Of(Platform::Engine& engine) { return engine.Get<PlayerView>(); }

    /// The camera's transform (null: none).
    void Set(Platform::Transform* view) {
        _view = view ? Platform::Ref<Platform::SceneObject>(view->Object())
                     : Platform::Ref<Platform::SceneObject>();
    }
    /// The view's forward, or `fallback` while there is no view.
    Platform::Vec3 Forward(Platform::Vec3 fallback) const {
        const Platform::SceneObject* view = _view.Get();
        return view ? view->GetTransform().Forward() : fallback;
    }

private:
    Platform::Ref<Platform::SceneObject> _view;
};

} // namespace Ketch::Systems
