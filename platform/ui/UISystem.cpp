#include "platform/ui/UISystem.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace Platform::UI {

namespace {
template <class T> T* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o;
         o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Object() : nullptr)
        for (auto& b : o->Behaviours())
            if (b->IsActive())
                if (auto* h = dynamic_cast<T*>(b.get())) return h;
    return nullptr;
}

template <class T> SceneObject* HandlerObject(SceneObject* from) {
    T* h = FindHandler<T>(from);
    return h ? &dynamic_cast<Behaviour*>(h)->Object() : nullptr;
}

bool RootHittable(const Canvas& root) {
    auto* ray = root.GetComponent<GraphicRaycaster>();
    return ray && ray->IsActive() && root.Mode == RenderMode::ScreenSpace;
}

template <class T, class F> void Send(SceneObject* target, F&& call) {
    if (!target || !target->IsAlive()) return;
    for (auto& b : target->Behaviours())
        if (b->IsActive())
            if (auto* h = dynamic_cast<T*>(b.get())) call(*h);
}
} // namespace

UISystem::UISystem(Engine& engine, std::string defaultFontPath)
    : _engine(engine), _defaultFontPath(std::move(defaultFontPath)) {
    _engine.SetService<UISystem>(this);
    _engine.AddSystem(this);
    _engine.FindAllActive<Canvas>(_canvases);
    // Spare roots with their room for a few canvases at once: a window showing in play adds none.
    _roots.resize(kRootRoom);
    for (RootState& root : _roots)
        root.Hits.reserve(kHitRoom);
    _draws.reserve(kRootRoom);
}

UISystem::~UISystem() {
    _engine.RemoveSystem(this);
    if (_engine.Service<UISystem>() == this) _engine.SetService<UISystem>(nullptr);
}

UISystem* UISystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().Service<UISystem>() : nullptr;
}

void UISystem::Register(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end())
        _canvases.push_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase(_canvases, &canvas);
    for (size_t i = 0; i < _rootCount; ++i)
        if (_roots[i].Root == &canvas) {
            // Keep the order; the spare entry moves to the end with its storage.
            std::rotate(_roots.begin() + ptrdiff_t(i), _roots.begin() + ptrdiff_t(i) + 1,
                        _roots.begin() + ptrdiff_t(_rootCount));
            --_rootCount;
            _roots[_rootCount].Root = nullptr;
            _roots[_rootCount].Hits.clear();
            break;
        }
}

Vec2 UISystem::ScreenSize() const {
    return _engine.GetInput().ScreenSize();
}

float UISystem::ScaleFactor(const Canvas& root) const {
    return root.ScaleFactorFor(ScreenSize());
}

Vec2 UISystem::ScreenToCanvas(Canvas& canvas, Vec2 screenPoint) const {
    const float scale = ScaleFactor(canvas.Root());
    return scale > 0.0f ? screenPoint / scale : screenPoint;
}

Vec2 UISystem::CanvasToScreen(Canvas& canvas, Vec2 canvasPoint) const {
    return canvasPoint * ScaleFactor(canvas.Root());
}

const Font* UISystem::GetFont(const std::string& path) {
    const std::string& key = path.empty() ? _defaultFontPath : path;
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second.get();
    std::string error;
    auto font = Font::Load(key, error);
    if (!font && !_fontErrorReported) {
        Log::Error(error);
        _fontErrorReported = true;
    }
    return (_fonts[key] = font).get();
}

void UISystem::SetSelected(SceneObject* object) {
    SceneObject* old = _selected.Get();
    if (old == object) return;
    _selected = Ref<SceneObject>(object);
    if (old)
        for (auto& b : old->Behaviours())
            if (auto* s = dynamic_cast<Selectable*>(b.get())) s->Deselect();
}

// ---------------------------------------------------------------------------------------------
// Layout

void UISystem::Layout() {
    _rootCount = 0;
    Vec2 screen = ScreenSize();
    for (Canvas* c : _canvases) {
        if (!c->IsActive() || !c->IsRoot()) continue;
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) rt = &c->Object().AddComponent<RectTransform>();
        float scale = 1.0f;
        if (c->Mode == RenderMode::ScreenSpace) {
            scale = c->ScaleFactorFor(screen);
            // The root fills the screen; its units are canvas units.
            Vec2 size = screen / scale;
            rt->AnchorMin = rt->AnchorMax = Vec2(0.0f);
            rt->Pivot = Vec2(0.0f);
            rt->AnchoredPosition = Vec2(0.0f);
            rt->SizeDelta = size;
            rt->Layout({Vec2(0.0f), Vec2(0.0f)}, Vec2(0.0f), Vec2(1.0f));
        } else {
            rt->Layout({Vec2(0.0f), Vec2(0.0f)}, Vec2(0.0f), Vec2(1.0f));
        }
        for (Transform* child : c->GetTransform().Children())
            LayoutTree(*child, rt->LocalRect(), rt->CanvasPivot(), rt->CanvasScale());
        if (_rootCount == _roots.size()) {
            // Room for a screenful of hit targets at once, not a few more each time a panel shows.
            _roots.emplace_back();
            _roots.back().Hits.reserve(kHitRoom);
        }
        RootState& root = _roots[_rootCount++];
        root.Root = c;
        root.Scale = scale;
        root.Hits.clear();
        // Sorted by insertion as they come (a handful of canvases; stable, no scratch buffer).
        for (size_t i = _rootCount - 1;
             i > 0 && _roots[i - 1].Root->SortingOrder > _roots[i].Root->SortingOrder; --i)
            std::swap(_roots[i - 1], _roots[i]);
    }
    for (size_t i = _rootCount; i < _roots.size(); ++i)
        _roots[i].Root = nullptr;
}

void UISystem::LayoutTree(Transform& node, const UIRect& parentLocal, Vec2 origin, Vec2 scale) {
    SceneObject& o = node.Object();
    if (!o.IsAlive() || !o.ActiveSelf()) return;
    UIRect local = parentLocal;
    if (auto* rt = o.GetComponent<RectTransform>()) {
        rt->Layout(parentLocal, origin, scale);
        local = rt->LocalRect();
        origin = rt->CanvasPivot();
        scale = rt->CanvasScale();
    }
    for (Transform* child : node.Children())
        LayoutTree(*child, local, origin, scale);
}

void UISystem::CollectDraw(Transform& node, float alpha, bool blocks, bool hittable, UIMesh* mesh,
                           RootState& state) {
    SceneObject& o = node.Object();
    if (!o.IsAlive() || !o.ActiveSelf()) return;
    if (auto* canvas = o.GetComponent<Canvas>(); canvas && &node != &state.Root->GetTransform()) {
        if (!canvas->Enabled()) return; // a hidden nested canvas hides its subtree
        auto* ray = o.GetComponent<GraphicRaycaster>();
        hittable = ray && ray->IsActive();
    }
    if (auto* group = o.GetComponent<CanvasGroup>(); group && group->IsActive()) {
        alpha = group->IgnoreParentGroups ? group->Alpha : alpha * group->Alpha;
        blocks = group->IgnoreParentGroups ? group->BlocksRaycasts : blocks && group->BlocksRaycasts;
    }
    if (auto* rt = o.GetComponent<RectTransform>()) {
        for (auto& b : o.Behaviours()) {
            if (b.get() == rt) continue; // never a graphic, and a failed cast costs the most
            auto* g = dynamic_cast<Graphic*>(b.get());
            if (!g || !g->IsActive()) continue;
            if (mesh) g->Populate(*mesh, *rt, alpha);
            if (hittable && blocks && g->RaycastTarget)
                state.Hits.push_back({Ref<Graphic>(g), Ref<RectTransform>(rt)});
        }
    }
    for (Transform* child : node.Children())
        CollectDraw(*child, alpha, blocks, hittable, mesh, state);
}

void UISystem::Build(bool meshes) {
    Layout();
    if (meshes) _draws.resize(_rootCount);
    for (size_t i = 0; i < _rootCount; ++i) {
        RootState& root = _roots[i];
        root.Hits.clear();
        // World-space canvases are never hit-tested: without a drawing they need nothing more.
        if (!meshes && root.Root->Mode == RenderMode::WorldSpace) continue;
        UIMesh* mesh = nullptr;
        if (meshes) {
            CanvasDraw& d = _draws[i];
            d.Root = root.Root;
            d.Mesh.Clear();
            d.Mesh.PixelsPerUnit = root.Root->Mode == RenderMode::ScreenSpace ? root.Scale : 1.0f;
            d.Mesh.WorldSpace = root.Root->Mode == RenderMode::WorldSpace;
            if (d.Mesh.WorldSpace) {
                float k = root.Root->WorldUnitsPerPixel;
                d.Mesh.WorldMatrix =
                    root.Root->GetTransform().LocalToWorld() * glm::scale(Mat4(1.0f), Vec3(k, k, k));
            }
            mesh = &d.Mesh;
        }
        CollectDraw(root.Root->GetTransform(), 1.0f, true, RootHittable(*root.Root), mesh, root);
    }
    _builtFrame = _engine.GetTime().FrameCount();
    _builtMeshes = meshes;
}

const std::vector<CanvasDraw>& UISystem::BuildDrawLists() {
    Build(true);
    return _draws;
}

const std::vector<CanvasDraw>& UISystem::FrameDrawLists() {
    _meshesWanted = true;
    if (_builtFrame != _engine.GetTime().FrameCount() || !_builtMeshes) Build(true);
    return _draws;
}

std::span<const Render::CanvasMesh* const> UISystem::FrameCanvasMeshes() {
    _meshes.clear();
    for (const CanvasDraw& d : FrameDrawLists())
        _meshes.push_back(&d.Mesh);
    return _meshes;
}

void UISystem::OnRender() {
    if (_builtFrame != _engine.GetTime().FrameCount()) Build(_meshesWanted);
}

// ---------------------------------------------------------------------------------------------
// Hit testing and routing

SceneObject* UISystem::HitTest(Vec2 screen) {
    for (size_t r = _rootCount; r-- > 0;) {
        const RootState& root = _roots[r];
        if (root.Root->Mode != RenderMode::ScreenSpace) continue;
        const Vec2 p = screen / root.Scale; // canvas units of this root, once per root
        for (auto h = root.Hits.rbegin(); h != root.Hits.rend(); ++h) {
            Graphic* g = h->Target.Get();
            RectTransform* rect = h->Rect.Get();
            if (g && rect && g->IsActive() && g->HitTest(*rect, p)) return &g->Object();
        }
    }
    return nullptr;
}

void UISystem::OnInput() {
    const Input& input = _engine.GetInput();
    const auto& events = input.PointerEvents();
    // A touch that did not move this frame reads the input's state of it (no motion).
    for (auto& [pointerId, data] : _pointers) {
        const int id = pointerId; // a plain name for the lambda (older compilers cannot capture bindings)
        bool moved = std::any_of(events.begin(), events.end(),
                                 [&](const PointerSample& e) { return e.PointerId == id; });
        if (const PointerState* state = input.FindPointer(id); state && !moved)
            static_cast<PointerState&>(data) = *state;
    }
    if (events.empty()) return;
    // Touches go by the last frame's layout (what was on screen); before any, lay out now.
    if (_builtFrame == 0) Build(false);
    for (const PointerSample& e : events)
        Route(e);
}

PointerEventData& UISystem::PointerData(int id) {
    auto& d = _pointers[id];
    d.PointerId = id;
    return d;
}

void UISystem::Route(const PointerSample& input) {
    PointerEventData& e = PointerData(input.PointerId);
    static_cast<PointerState&>(e) = input;
    SceneObject* hit = HitTest(input.Position);

    // Enter and exit follow the object under the pointer.
    if (hit != e.PointerEnter.Get()) {
        SceneObject* old = e.PointerEnter.Get();
        Send<IPointerExitHandler>(old ? HandlerObject<IPointerExitHandler>(old) : nullptr,
                                  [&](auto& h) { h.OnPointerExit(e); });
        e.PointerEnter = Ref<SceneObject>(hit);
        Send<IPointerEnterHandler>(hit ? HandlerObject<IPointerEnterHandler>(hit) : nullptr,
                                   [&](auto& h) { h.OnPointerEnter(e); });
    }

    switch (input.Kind) {
    case PointerInput::Type::Down: {
        e.Dragging = false;
        e.EligibleForClick = true;
        e.RawPointerPress = Ref<SceneObject>(hit);
        SceneObject* press = hit ? HandlerObject<IPointerDownHandler>(hit) : nullptr;
        SceneObject* click = hit ? HandlerObject<IPointerClickHandler>(hit) : nullptr;
        e.PointerPress = Ref<SceneObject>(press ? press : click);
        e.PointerDrag = Ref<SceneObject>(hit ? HandlerObject<IDragHandler>(hit) : nullptr);
        if (!press && hit) SetSelected(nullptr);
        Send<IPointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(e); });
        break;
    }
    case PointerInput::Type::Move: {
        if (!e.RawPointerPress && !e.PointerPress && !e.PointerDrag) break; // hover only
        if (!e.Dragging && glm::length(e.Position - e.PressPosition) >= kDragThreshold && e.PointerDrag) {
            e.Dragging = true;
            Send<IBeginDragHandler>(e.PointerDrag.Get(), [&](auto& h) { h.OnBeginDrag(e); });
            // A drag taken by another object cancels the press there.
            if (e.PointerPress && e.PointerPress != e.PointerDrag) {
                Send<IPointerUpHandler>(e.PointerPress.Get(), [&](auto& h) { h.OnPointerUp(e); });
                e.EligibleForClick = false;
                e.PointerPress.Reset();
            }
        }
        if (e.Dragging) Send<IDragHandler>(e.PointerDrag.Get(), [&](auto& h) { h.OnDrag(e); });
        break;
    }
    case PointerInput::Type::Up: {
        SceneObject* press = e.PointerPress.Get();
        Send<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(e); });
        SceneObject* clickUnder = hit ? HandlerObject<IPointerClickHandler>(hit) : nullptr;
        if (e.EligibleForClick && press && clickUnder == press)
            Send<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(e); });
        if (e.Dragging) Send<IEndDragHandler>(e.PointerDrag.Get(), [&](auto& h) { h.OnEndDrag(e); });
        e.Dragging = false;
        e.EligibleForClick = false;
        e.PointerPress.Reset();
        e.PointerDrag.Reset();
        e.RawPointerPress.Reset();
        break;
    }
    }
}

} // namespace Platform::UI
