#include "game/ui/UIPTutorFinger.h"

#include "framework/core/CorCol.h"
#include "framework/core/TaskExtension.h"
#include "framework/core/managers/Managers.h"
#include "game/app/MCamera.h"
#include "game/ui/TutorSteps.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/rx/FrameStreams.h"

#include <algorithm>

namespace Ketch::UI {

using namespace Platform;
using Loomwork::Core::CorCol;
using Loomwork::Core::TimeScaleType;
using Tasks::Routine;

namespace {

/// The size of the finger's parent rectangle (the screen, in canvas units).
Vec2 ParentSize(const Platform::UI::RectTransform& finger) {
    if (Transform* parent = finger.GetTransform().Parent())
        if (auto* rt = parent->Object().GetComponent<Platform::UI::RectTransform>())
            return rt->LocalRect().Size();
    return Vec2(0.0f);
}

Vec2 Project(const AppManagers::MCamera* cameras, const Vec3& world, Vec2 size, Vec2 fallback) {
    const Render::Camera* camera = cameras ? cameras->MainCamera() : nullptr;
    if (!camera) return fallback;
    const Vec3 v = camera->WorldToViewportPoint(world);
    return {v.x * size.x, v.y * size.y};
}

void WriteRing(Platform::UI::Image& ring, float t) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    const float spread = 1.0f - (1.0f - k) * (1.0f - k); // fast out, then settling
    ring.GetTransform().SetLocalScale(Vec3(0.5f + spread));
    ring.Tint.a = 1.0f - k * k; // stays crisp, then goes
}

} // namespace

Tasks::Task<> UIPTutorFinger::OnCreation() {
    // Taken when it comes: a scene without cameras must not hold the panel's registration for 30 s.
    using Loomwork::Core::ManagersCore::Managers;
    _mCamera = Managers::Resolve<AppManagers::MCamera>();
    if (!_mCamera) Loomwork::Core::TaskExtension::RunParallel(ResolveCamera());
    co_return;
}

Tasks::Task<> UIPTutorFinger::ResolveCamera() {
    _mCamera = co_await Loomwork::Core::ManagersCore::Managers::ResolveAsync<AppManagers::MCamera>();
}

void UIPTutorFinger::HideFinger() {
    FingerDisposables.Clear();
    SetFingerAlpha(_fingerImage1, _fingerImage2, 0.0f);
    if (auto* ring = _tapRing.Get()) ring->Tint.a = 0.0f;
}

float UIPTutorFinger::Alpha() const {
    return FingerAlpha(_fingerImage1);
}

Vec2 UIPTutorFinger::ProjectToCanvas(const Vec3& world) const {
    Platform::UI::RectTransform* rt = _fingerRT.Get();
    if (!rt) return Vec2(0.0f);
    return Project(_mCamera, world, ParentSize(*rt), rt->AnchoredPosition);
}

Routine UIPTutorFinger::Fade(float targetAlpha, float duration) {
    return FadeFinger(_fingerImage1, _fingerImage2, targetAlpha,
                      duration == -1.0f ? _defaultFadeDuration : duration);
}

Routine UIPTutorFinger::Scale(float targetScale, float duration) {
    return ScaleFinger(_fingerRT, targetScale, duration);
}

Routine UIPTutorFinger::Move(Vec2 targetPosition, float duration) {
    return MoveFingerTo(_fingerRT, targetPosition, duration, EaseInOutCurve());
}

Routine UIPTutorFinger::MoveByOffset(Vec2 offset, float duration) {
    return MoveFingerBy(_fingerRT, offset, duration, EaseInOutCurve());
}

Routine UIPTutorFinger::Move(const Transform& target, float duration, bool movingTarget) {
    Ref<Platform::UI::RectTransform> rt = _fingerRT;
    Ref<SceneObject> targetObject(target.Object());
    if (!rt || !targetObject) co_return;
    const Vec2 size = ParentSize(*rt);
    const Vec2 start = rt->AnchoredPosition;
    const AppManagers::MCamera* cameras = _mCamera;
    Vec2 goal = Project(cameras, targetObject->GetTransform().Position(), size, start);
    if (duration == 0.0f) {
        rt->AnchoredPosition = goal;
        co_return;
    }
    auto current = [=](Vec2 last) {
        if (!movingTarget || !targetObject) return last;
        return Project(cameras, targetObject->GetTransform().Position(), size, last);
    };
    co_await CorCol::LerpValue01(
        duration, EaseInOutCurve(), TimeScaleType::UNSCALED,
        [=, &goal](float c) {
            goal = current(goal);
            if (rt) rt->AnchoredPosition = start + (goal - start) * std::clamp(c, 0.0f, 1.0f);
        },
        [=, &goal] {
            goal = current(goal);
            if (rt) rt->AnchoredPosition = goal;
        });
}

Routine UIPTutorFinger::MoveToWorldPos(Vec3 targetWorldPos, float duration) {
    Platform::UI::RectTransform* rt = _fingerRT.Get();
    if (!rt) co_return;
    const Vec2 goal = ProjectToCanvas(targetWorldPos);
    if (duration == 0.0f) {
        rt->AnchoredPosition = goal;
        co_return;
    }
    co_await MoveFingerTo(_fingerRT, goal, duration, EaseInOutCurve());
}

Routine UIPTutorFinger::TapRing(float duration) {
    Ref<Platform::UI::Image> ring = _tapRing;
    if (!ring) co_return;
    auto write = [ring](float t) {
        if (ring) WriteRing(*ring, t);
    };
    co_await CorCol::LerpValue01(duration, TimeScaleType::UNSCALED, write, [write] { write(1.0f); });
}

void UIPTutorFinger::SetRing(float t) {
    if (Platform::UI::Image* ring = _tapRing.Get()) WriteRing(*ring, t);
}

void UIPTutorFinger::PlaceAt(const Vec3& world) {
    if (Platform::UI::RectTransform* rt = _fingerRT.Get()) rt->AnchoredPosition = ProjectToCanvas(world);
}

void UIPTutorFinger::SetAlpha(float alpha) {
    SetFingerAlpha(_fingerImage1, _fingerImage2, alpha);
}

float UIPTutorFinger::ScaleNow() const {
    const Platform::UI::RectTransform* rt = _fingerRT.Get();
    return rt ? rt->GetTransform().LocalScale().x : 1.0f;
}

void UIPTutorFinger::SetScale(float scale) {
    if (Platform::UI::RectTransform* rt = _fingerRT.Get()) rt->GetTransform().SetLocalScale(Vec3(scale));
}

Routine UIPTutorFinger::Delay(float duration) {
    return RealDelay(duration);
}

void UIPTutorFinger::AttachTo(const Transform& target) {
    Ref<Platform::UI::RectTransform> rt = _fingerRT;
    Ref<SceneObject> targetObject(target.Object());
    if (!rt || !targetObject) return;
    const Vec2 size = ParentSize(*rt);
    const AppManagers::MCamera* cameras = _mCamera;
    auto place = [=] {
        if (rt && targetObject)
            rt->AnchoredPosition =
                Project(cameras, targetObject->GetTransform().Position(), size, rt->AnchoredPosition);
    };
    place();
    Rx::EveryTick().Subscribe(place).AddTo(FingerDisposables);
}

void UIPTutorFinger::Describe(Assets::Fields<UIPTutorFinger>& f) {
    f.Base<UISelfDependentPanel>()
        .Field("_fingerRT", &UIPTutorFinger::_fingerRT)
        .Field("_fingerImage1", &UIPTutorFinger::_fingerImage1)
        .Field("_fingerImage2", &UIPTutorFinger::_fingerImage2)
        .Field("_tapRing", &UIPTutorFinger::_tapRing)
        .Field("_defaultFadeDuration", &UIPTutorFinger::_defaultFadeDuration);
}

} // namespace Ketch::UI
