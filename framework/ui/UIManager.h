#pragma once
// Owns the interface: a fixed hierarchy of group objects under the main canvas, every entity and
// transition of the UI configuration (instantiated hidden; start-up entities in the first frame,
// the others one per frame), entity registration by concrete class, the current window and the
// window history and the shown panels; transitions between windows (UITransitions) and the
// full-screen fade overlay (UIFadeOverlay) are classes of their own that it holds.
// It registers itself with the managers container while active.
//
// Sibling order under the manager (later draws over earlier): DefaultParent, Windows,
// WindowDependentPanels, SelfDependentPanels, PopUpPanels, Transitions, FadeImage.

#include "framework/core/managers/Manager.h"
#include "framework/ui/UIConfig.h"
#include "framework/ui/UIFadeOverlay.h"
#include "framework/ui/UIPanel.h"
#include "framework/ui/UITransition.h"
#include "framework/ui/UITransitions.h"
#include "framework/ui/UIWindow.h"
#include "platform/assets/References.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Loomwork::Core::UI {

/// A group object and the kind of behaviour (entity or transition) it holds.
struct UIGroupKind {
    std::string Name;
    bool (*Matches)(const Platform::Behaviour&) = nullptr;

    template <class Kind> static UIGroupKind Of(std::string name) {
        return {std::move(name),
                [](const Platform::Behaviour& b) { return dynamic_cast<const Kind*>(&b) != nullptr; }};
    }
};

class UIManager : public ManagersCore::Manager<> {
public:
    static constexpr float DEFAULT_TIMEOUT = 30.0f;
    static constexpr int kUILayer = 5;

    /// Raised on every click of a button of any entity.
    Platform::Rx::Subject<> UiButtonClicked;

    // Entities.
    UIEntity* ResolveUIEntity(Platform::TypeId type) const;
    template <class T> T* ResolveUIEntity() const {
        return dynamic_cast<T*>(ResolveUIEntity(Platform::TypeIdOf<T>()));
    }
    /// The entity of exactly that class once registered; null (with an error) after `timeOut`
    /// seconds of real time.
    Platform::Tasks::Task<UIEntity*> ResolveUIEntityAsync(Platform::TypeId type,
                                                          float timeOut = DEFAULT_TIMEOUT);
    template <class T> Platform::Tasks::Task<T*> ResolveUIEntityAsync(float timeOut = DEFAULT_TIMEOUT) {
        UIEntity* entity = co_await ResolveUIEntityAsync(Platform::TypeIdOf<T>(), timeOut);
        co_return dynamic_cast<T*>(entity);
    }

    // Windows.
    template <class T> Platform::Tasks::Task<> ShowWindow(bool withPreviousWindowCloseAnimation = true) {
        T* window = co_await ResolveUIEntityAsync<T>();
        if (window) co_await ShowWindow(*window, withPreviousWindowCloseAnimation);
    }
    /// Opens `window`; `withAnimation` applies to hiding the previous one only.
    Platform::Tasks::Task<> ShowWindow(UIWindow& window, bool withAnimation);
    template <class T>
    Platform::Tasks::Task<> ShowWindowWithTransition(std::string transitionKey,
                                                     TaskToAwait taskToAwait = {}) {
        T* window = co_await ResolveUIEntityAsync<T>();
        if (window) co_await ShowWindowWithTransition(*window, transitionKey, std::move(taskToAwait));
    }
    Platform::Tasks::Task<> ShowWindowWithTransition(UIWindow& windowToOpen, const std::string& transitionKey,
                                                     TaskToAwait taskToAwait = {});
    Platform::Tasks::Task<> HideWindow(UIWindow& window, bool withAnimation);
    Platform::Tasks::Task<> HideCurrentWindow(bool withAnimation);
    Platform::Tasks::Task<> OpenWindowBase(UIWindow& window, bool withAnimation);
    Platform::Tasks::Task<> HideWindowBase(UIWindow& window, bool withAnimation);

    // Panels.
    template <class T> Platform::Tasks::Task<> ShowPanel(bool withAnimation = true) {
        return ShowPanel(Platform::TypeIdOf<T>(), withAnimation);
    }
    Platform::Tasks::Task<> ShowPanel(Platform::TypeId type, bool withAnimation = true);
    Platform::Tasks::Task<> ShowPanel(UIPanel& panel, bool withAnimation = true);
    Platform::Tasks::Task<> HidePanel(UIPanel& panel, bool withAnimation = true);
    void HideAllPanels();
    void HideAllWindowDependentPanels();
    void HideAllUI();

    // Routing for UIEntity::Show / Hide.
    Platform::Tasks::Task<> ShowUIEntityInternal(UIEntity& entity, bool withAnimation);
    Platform::Tasks::Task<> HideUIEntityInternal(UIEntity& entity, bool withAnimation);

    // Transitions and the fade overlay.
    Platform::Tasks::Task<> ShowTransition(const std::string& transitionKey, TaskToAwait taskToAwait = {});
    Platform::Tasks::Task<> Fade(float duration) { return FadeTo(1.0f, duration); }
    Platform::Tasks::Task<> FadeOut(float duration) { return FadeTo(0.0f, duration); }
    /// Fades the overlay's opacity on scaled game time; it blocks input unless fully transparent.
    /// Completes `duration` seconds of game time plus one frame later.
    Platform::Tasks::Task<> FadeTo(float targetAlpha, float duration);
    /// The overlay's colour; its alpha is always 1 (the opacity is the fade's).
    void SetFadeColor(const Platform::Color& color);

    void OptionalLog(std::string_view message) const;

    /// The shown panels in the order they were shown (a snapshot).
    std::vector<UIPanel*> ShowedPanels() const;
    Platform::Rx::ReadOnlyReactiveProperty<Platform::Ref<UIWindow>> CurrentWindow() const {
        return _currentWindow;
    }
    std::vector<UIWindow*> WindowsStack() const;
    Platform::UI::Canvas* MainCanvas() const { return _mainCanvas.Get(); }
    /// The canvas carries its own scaler.
    Platform::UI::Canvas* MainCanvasScaler() const { return _mainCanvas.Get(); }
    Platform::UI::CanvasGroup* FadeGroup() const { return _fade.Group(); }
    Platform::UI::Image* FadeImage() const { return _fade.Image(); }
    Platform::SceneObject* Group(std::string_view name) const;
    /// Set before the manager is created (code-built managers; content sets the field).
    void SetConfig(std::shared_ptr<UIConfig> config) { _uiConfig = {"", std::move(config)}; }
    /// The entities and transitions made so far have all been instantiated.
    bool EntitiesCreated() const { return _entitiesCreated; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    static void Describe(Platform::Assets::Fields<UIManager>& f);

protected:
    virtual std::vector<UIGroupKind> GetHierarchyStructure() const;

private:
    friend struct UIAuthoring;

    bool Initialize();
    void CreateHierarchy();
    Platform::SceneObject& CreateGroup(const std::string& name);
    Platform::Tasks::Task<> CreateEntities();
    void CreateEntity(const UIEntityData& entry);
    void CreateTransition(const std::string& key, const Platform::Assets::ObjectTemplate& t);
    Platform::SceneObject& InstantiateHidden(const Platform::Assets::ObjectTemplate& t);
    Platform::Transform* GroupFor(const Platform::Behaviour& behaviour) const;
    Platform::Tasks::Task<> AddEntity(Platform::TypeId type, Platform::Ref<UIEntity> entity);
    /// Starts hiding (no animation) the shown window-dependent panels `window` does not list.
    void HideUnlistedPanels(UIWindow& window);
    void ShowAccompanyingPanels(UIWindow& window, bool withAnimation);
    void SetCurrentWindow(UIWindow* window);
    UIWindow* Top() const;

    Platform::Assets::AssetRef<UIConfig> _uiConfig;
    bool _startFaded = true;
    Platform::Color _startFadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool _logEnabled = false;

    UITransitions _transitions;
    std::unordered_map<Platform::TypeId, Platform::Ref<UIEntity>> _registeredEntities;
    Platform::Rx::Subject<Platform::Ref<UIEntity>> _newRegisteredEntity;
    std::vector<std::pair<UIGroupKind, Platform::Ref<Platform::SceneObject>>> _showHierarchy;
    Platform::Ref<Platform::SceneObject> _defaultEntitiesParent;
    std::vector<Platform::Ref<UIPanel>> _showedPanels;
    std::vector<Platform::Ref<UIWindow>> _windowsStack;
    Platform::Rx::ReactiveProperty<Platform::Ref<UIWindow>> _currentWindow;
    Platform::Ref<Platform::UI::Canvas> _mainCanvas;
    UIFadeOverlay _fade;
    Platform::Rx::DisposableBag _lifetimeDisposables;
    bool _initialized = false;
    bool _entitiesCreated = false;
};

} // namespace Loomwork::Core::UI
