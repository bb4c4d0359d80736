#pragma once
// The UI canvas system of one engine: lays out every canvas, routes pointer events to the top-most
// hit receiver, and builds each canvas's triangles for the UI renderer. It is an engine module and
// service (UISystem::Current()). Layout runs once per frame, at the render step (headless too), so
// the hit lists that route the next frame's touches are those of the picture the player saw.
//
// Routing: pointer down goes to the nearest ancestor of the hit graphic that handles it; a drag
// begins once the pointer moved 10 pixels from where it was pressed and goes to the nearest drag
// handler; pointer up goes to the object that took the down; a click follows when the pointer is
// released over the same click handler that was pressed. Only the top-most hit receives a touch.

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIMesh.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform::UI {

class Selectable;

struct CanvasDraw {
    Canvas* Root = nullptr;
    UIMesh Mesh; // world-space canvases carry canvas units to world in Mesh.WorldMatrix
};

class UISystem final : public EngineSystem {
public:
    static constexpr float kDragThreshold = 10.0f; // pixels

    UISystem(Engine& engine, std::string defaultFontPath);
    ~UISystem() override;
    static UISystem* Current();

    void OnInput() override;
    void OnRender() override;

    /// Lays out every canvas for the current screen size.
    void Layout();
    /// Lays out and builds the triangles of every visible canvas now, screen canvases in sorting
    /// order.
    const std::vector<CanvasDraw>& BuildDrawLists();
    /// This frame's triangles, built at most once per frame (what a renderer draws).
    const std::vector<CanvasDraw>& FrameDrawLists();
    /// This frame's meshes as the render backend takes them (built as FrameDrawLists).
    std::span<const Render::CanvasMesh* const> FrameCanvasMeshes();

    /// The top-most hittable object under a screen point, or null.
    SceneObject* HitTest(Vec2 screenPoint);
    /// Screen pixels per canvas unit of a root canvas.
    float ScaleFactor(const Canvas& root) const;
    /// Screen pixels (what input reports) to the units of a canvas's root and back: the one
    /// conversion between where a pointer is and where the UI lays out, at the current screen size.
    Vec2 ScreenToCanvas(Canvas& canvas, Vec2 screenPoint) const;
    Vec2 CanvasToScreen(Canvas& canvas, Vec2 canvasPoint) const;
    Vec2 ScreenSize() const;

    /// Fonts by path, loaded once; the default font for an empty path.
    const Font* GetFont(const std::string& path);

    SceneObject* Selected() const { return _selected.Get(); }
    void SetSelected(SceneObject* object);

    // Canvases register while active.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    // Hit lists outlive the frame that built them (objects may be freed meanwhile): weak handles.
    static constexpr size_t kHitRoom = 64;
    static constexpr size_t kRootRoom = 16;
    struct HitEntry {
        Ref<Graphic> Target;
        Ref<RectTransform> Rect;
    };
    struct RootState {
        Canvas* Root = nullptr;
        float Scale = 1.0f;         // screen pixels per canvas unit, from the layout
        std::vector<HitEntry> Hits; // in draw order; kept between frames so its storage is reused
    };
    /// Layout, hit lists and (with `meshes`) triangles for this frame.
    void Build(bool meshes);

    void LayoutTree(Transform& node, const UIRect& parentLocal, Vec2 origin, Vec2 scale);
    void CollectDraw(Transform& node, float alpha, bool blocks, bool hittable, UIMesh* mesh,
                     RootState& state);
    void Route(const PointerSample& input);
    PointerEventData& PointerData(int id);

    Engine& _engine;
    std::string _defaultFontPath;
    std::vector<Canvas*> _canvases;
    std::vector<RootState> _roots;
    size_t _rootCount = 0; // _roots beyond this are spare storage
    uint64_t _builtFrame = 0;
    bool _builtMeshes = false;
    bool _meshesWanted = false; // a renderer draws the canvases
    std::vector<CanvasDraw> _draws;
    std::vector<const Render::CanvasMesh*> _meshes;
    std::unordered_map<std::string, std::shared_ptr<Font>> _fonts;
    std::map<int, PointerEventData> _pointers;
    Ref<SceneObject> _selected;
    bool _fontErrorReported = false;
};

} // namespace Platform::UI
