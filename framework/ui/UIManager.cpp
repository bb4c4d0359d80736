#include "framework/ui/UIManager.h"

#include "framework/ui/UITweens.h"
#include "platform/core/Engine.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Combinators.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <sstream>

namespace Loomwork::Core::UI {

using namespace Platform;
using Platform::Tasks::Task;

namespace {
// The short class name of a type known only by its index (type_index keeps the mangled name).
std::string ShortName(TypeId type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string qualified =
        status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    return std::string(ShortTypeName(qualified));
}

std::string TimingLine(std::string_view name, const char* what) {
    const Time& time = GameTime();
    std::ostringstream s;
    s << name << " => " << what << " at " << time.UnscaledTotalTime() << " -> frame = " << time.FrameCount();
    return s.str();
}
} // namespace

// Lifecycle ---------------------------------------------------------------------------------------

void UIManager::OnCreate() {
    if (!Initialize()) return;
    Tasks::RunParallel(CreateEntities());
}

void UIManager::OnActivate() {
    if (!_initialized) return;
    if (auto* container = ManagersCore::ManagersContainer::Instance())
        container->RegisterManager<UIManager>(this);
}

void UIManager::OnDeactivate() {
    if (auto* container = ManagersCore::ManagersContainer::Existing())
        container->UnregisterManager<UIManager>(this);
    _lifetimeDisposables.Clear();
}

bool UIManager::Initialize() {
    if (!_uiConfig) {
        LogError("UIConfig should be stated!");
        LogError("Self destructed.");
        Object().GetEngine().Destroy(*this);
        return false;
    }
    _mainCanvas = Ref<Platform::UI::Canvas>(GetComponent<Platform::UI::Canvas>());
    CreateHierarchy();
    _windowsStack.clear();
    _initialized = true;
    Tasks::RunParallel(_startFaded ? Fade(0.0f) : FadeOut(0.0f));
    return true;
}

std::vector<UIGroupKind> UIManager::GetHierarchyStructure() const {
    return {UIGroupKind::Of<UIWindow>("Windows"),
            UIGroupKind::Of<UIWindowDependentPanel>("WindowDependentPanels"),
            UIGroupKind::Of<UISelfDependentPanel>("SelfDependentPanels"),
            UIGroupKind::Of<UIPopUpPanel>("PopUpPanels")};
}

SceneObject& UIManager::CreateGroup(const std::string& name) {
    Engine& engine = Object().GetEngine();
    SceneObject& group = engine.CreateObject(name, &GetTransform());
    group.SetLayer(kUILayer);
    auto& rect = group.AddComponent<Platform::UI::RectTransform>();
    rect.AnchorMin = Vec2(0.0f);
    rect.AnchorMax = Vec2(1.0f);
    rect.Pivot = Vec2(0.5f);
    rect.AnchoredPosition = Vec2(0.0f);
    rect.SizeDelta = Vec2(0.0f);
    group.GetTransform().SetLocalPosition(Vec3(0.0f));
    group.GetTransform().SetLocalScale(Vec3(1.0f));
    return group;
}

void UIManager::CreateHierarchy() {
    _defaultEntitiesParent = Ref<SceneObject>(CreateGroup("DefaultParent"));
    std::vector<UIGroupKind> kinds = GetHierarchyStructure();
    kinds.push_back(UIGroupKind::Of<UITransition>("Transitions"));
    _showHierarchy.clear();
    for (UIGroupKind& kind : kinds) {
        SceneObject& group = CreateGroup(kind.Name);
        _showHierarchy.emplace_back(std::move(kind), Ref<SceneObject>(group));
    }
    _fade.Create(CreateGroup("FadeImage"), _startFadeColor);
}

SceneObject* UIManager::Group(std::string_view name) const {
    for (Transform* child : GetTransform().Children())
        if (child->Object().Name() == name) return &child->Object();
    return nullptr;
}

// Creation ----------------------------------------------------------------------------------------

Task<> UIManager::CreateEntities() {
    std::shared_ptr<UIConfig> config = _uiConfig.Shared();
    std::vector<UIEntityData> kept;
    for (const UIEntityData& entry : config->UIEntities)
        if (entry.Template) kept.push_back(entry);
    for (const auto& [key, t] : config->Transitions)
        if (t) CreateTransition(key, *t);
    bool any = false;
    for (const UIEntityData& entry : kept)
        if (entry.LoadAtStartUp) {
            CreateEntity(entry);
            any = true;
        }
    if (any) co_await Tasks::NextFrame();
    for (const UIEntityData& entry : kept) {
        if (entry.LoadAtStartUp) continue;
        CreateEntity(entry);
        co_await Tasks::NextFrame();
    }
    _entitiesCreated = true;
}

SceneObject& UIManager::InstantiateHidden(const Assets::ObjectTemplate& t) {
    Engine& engine = Object().GetEngine();
    // One build scope: the canvas is off before any of the instance's handlers runs.
    Engine::BuildScope scope(engine);
    SceneObject& instance = t.Instantiate(engine, Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f),
                                          &_defaultEntitiesParent->GetTransform());
    OptionalLog(TimingLine(t.TemplateName(), "instantiated"));
    if (auto* canvas = instance.GetComponent<Platform::UI::Canvas>()) canvas->SetEnabled(false);
    if (auto* ray = instance.GetComponent<Platform::UI::GraphicRaycaster>()) ray->SetEnabled(false);
    return instance;
}

Transform* UIManager::GroupFor(const Behaviour& behaviour) const {
    for (const auto& [kind, group] : _showHierarchy)
        if (kind.Matches(behaviour) && group) return &group->GetTransform();
    return nullptr;
}

void UIManager::CreateEntity(const UIEntityData& entry) {
    SceneObject& instance = InstantiateHidden(*entry.Template);
    UIEntity* entity = instance.GetComponent<UIEntity>();
    if (!entity) return; // the template reference guarantees one
    if (Transform* group = GroupFor(*entity)) instance.GetTransform().SetParent(group, false);
    Tasks::RunParallel(AddEntity(entity->GetTypeId(), Ref<UIEntity>(entity)));
}

void UIManager::CreateTransition(const std::string& key, const Assets::ObjectTemplate& t) {
    SceneObject& instance = InstantiateHidden(t);
    UITransition* transition = instance.GetComponent<UITransition>();
    if (!transition) return;
    if (Transform* group = GroupFor(*transition)) instance.GetTransform().SetParent(group, false);
    _transitions.Add(key, *transition);
}

Task<> UIManager::AddEntity(TypeId type, Ref<UIEntity> entity) {
    if (ResolveUIEntity(type)) {
        LogError("Couldn't register ui entity " + ShortName(type) +
                 " -> Another instance of this entity is already registered.");
        if (UIEntity* e = entity.Get()) e->Object().GetEngine().Destroy(e->Object());
        co_return;
    }
    if (!entity) co_return;
    co_await entity->OnCreationInternal();
    if (!entity) co_return;
    _registeredEntities[type] = entity;
    _newRegisteredEntity.OnNext(entity);
    OptionalLog(TimingLine(entity->Object().Name(), "registered"));
}

// Resolution --------------------------------------------------------------------------------------

UIEntity* UIManager::ResolveUIEntity(TypeId type) const {
    auto it = _registeredEntities.find(type);
    return it == _registeredEntities.end() ? nullptr : it->second.Get();
}

Task<UIEntity*> UIManager::ResolveUIEntityAsync(TypeId type, float timeOut) {
    if (UIEntity* found = ResolveUIEntity(type)) co_return found;
    Tasks::CancellationTokenSource timeout;
    Rx::DisposableBag timer; // ends with this wait, however it ends
    Rx::Timer(timeOut, Clock::Unscaled).Subscribe([timeout]() mutable { timeout.Cancel(); }).AddTo(timer);
    try {
        Ref<UIEntity> entity = co_await Tasks::FirstValue(
            _newRegisteredEntity.AsObservable().Where(
                [type](const Ref<UIEntity>& e) { return e && e->GetTypeId() == type; }),
            timeout.Token());
        co_return entity.Get();
    } catch (const Tasks::OperationCancelled&) {
    }
    LogError("Awaiting for UI Entity (" + ShortName(type) + ") registration timed out!");
    co_return nullptr;
}

// Panels ------------------------------------------------------------------------------------------

std::vector<UIPanel*> UIManager::ShowedPanels() const {
    std::vector<UIPanel*> out;
    out.reserve(_showedPanels.size());
    for (const Ref<UIPanel>& p : _showedPanels)
        if (UIPanel* panel = p.Get()) out.push_back(panel);
    return out;
}

Task<> UIManager::ShowPanel(TypeId type, bool withAnimation) {
    UIEntity* entity = co_await ResolveUIEntityAsync(type, DEFAULT_TIMEOUT);
    if (auto* panel = dynamic_cast<UIPanel*>(entity)) co_await ShowPanel(*panel, withAnimation);
}

Task<> UIManager::ShowPanel(UIPanel& panel, bool withAnimation) {
    for (const Ref<UIPanel>& p : _showedPanels)
        if (p.Get() == &panel) return {};
    _showedPanels.emplace_back(panel);
    return panel.ShowInternal(withAnimation);
}

Task<> UIManager::HidePanel(UIPanel& panel, bool withAnimation) {
    auto it = std::find_if(_showedPanels.begin(), _showedPanels.end(),
                           [&](const Ref<UIPanel>& p) { return p.Get() == &panel; });
    if (it == _showedPanels.end()) return {};
    _showedPanels.erase(it);
    return panel.HideInternal(withAnimation);
}

void UIManager::HideAllPanels() {
    std::vector<UIPanel*> shown = ShowedPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        Tasks::RunParallel(HidePanel(**it, false));
}

void UIManager::HideAllWindowDependentPanels() {
    std::vector<UIPanel*> shown = ShowedPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (dynamic_cast<UIWindowDependentPanel*>(*it)) Tasks::RunParallel(HidePanel(**it, false));
}

void UIManager::HideAllUI() {
    Tasks::RunParallel(HideCurrentWindow(false));
    HideAllPanels();
}

void UIManager::HideUnlistedPanels(UIWindow& window) {
    std::vector<UIPanel*> shown = ShowedPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (dynamic_cast<UIWindowDependentPanel*>(*it) && !window.Accompanies((*it)->GetTypeId()))
            Tasks::RunParallel(HidePanel(**it, false));
}

void UIManager::ShowAccompanyingPanels(UIWindow& window, bool withAnimation) {
    for (TypeId type : window.AccompanyingPanels())
        Tasks::RunParallel(ShowPanel(type, withAnimation));
}

// Windows -----------------------------------------------------------------------------------------

std::vector<UIWindow*> UIManager::WindowsStack() const {
    std::vector<UIWindow*> out;
    for (const Ref<UIWindow>& w : _windowsStack)
        if (UIWindow* window = w.Get()) out.push_back(window);
    return out;
}

UIWindow* UIManager::Top() const {
    return _windowsStack.empty() ? nullptr : _windowsStack.back().Get();
}

void UIManager::SetCurrentWindow(UIWindow* window) {
    _currentWindow.SetValue(Ref<UIWindow>(window));
}

Task<> UIManager::OpenWindowBase(UIWindow& window, bool withAnimation) {
    ShowAccompanyingPanels(window, withAnimation);
    _windowsStack.emplace_back(window);
    SetCurrentWindow(&window);
    return window.ShowInternal(withAnimation);
}

Task<> UIManager::HideWindowBase(UIWindow& window, bool withAnimation) {
    return window.HideInternal(withAnimation);
}

Task<> UIManager::ShowWindow(UIWindow& window, bool withAnimation) {
    Ref<UIWindow> next(window);
    if (UIWindow* current = _currentWindow.Value().Get()) co_await HideWindowBase(*current, withAnimation);
    if (!next) co_return;
    HideUnlistedPanels(*next);
    co_await OpenWindowBase(*next, true);
}

Task<> UIManager::HideWindow(UIWindow& window, bool withAnimation) {
    if (Top() != &window) {
        LogWarning("Couldn't hide " + ShortName(window.GetTypeId()) + " window. It is not opened.");
        co_return;
    }
    _windowsStack.pop_back();
    co_await HideWindowBase(window, withAnimation);
    if (UIWindow* previous = Top()) {
        // Back to the previous window, which is already on the stack.
        HideUnlistedPanels(*previous);
        ShowAccompanyingPanels(*previous, true);
        SetCurrentWindow(previous);
        Tasks::RunParallel(previous->ShowInternal(true));
    } else {
        SetCurrentWindow(nullptr);
        HideAllWindowDependentPanels();
    }
}

Task<> UIManager::HideCurrentWindow(bool withAnimation) {
    UIWindow* top = Top();
    if (!top) {
        LogWarning("Nothing to hide. There is no open window.");
        return {};
    }
    return HideWindow(*top, withAnimation);
}

Task<> UIManager::ShowUIEntityInternal(UIEntity& entity, bool withAnimation) {
    if (auto* window = dynamic_cast<UIWindow*>(&entity)) return ShowWindow(*window, withAnimation);
    if (auto* panel = dynamic_cast<UIPanel*>(&entity)) return ShowPanel(*panel, withAnimation);
    LogError("[" + entity.Object().Name() + "] " + ShortName(entity.GetTypeId()) +
             " is neither UIWindow nor UIPanel!");
    return {};
}

Task<> UIManager::HideUIEntityInternal(UIEntity& entity, bool withAnimation) {
    if (auto* window = dynamic_cast<UIWindow*>(&entity)) return HideWindow(*window, withAnimation);
    if (auto* panel = dynamic_cast<UIPanel*>(&entity)) return HidePanel(*panel, withAnimation);
    LogError("[" + entity.Object().Name() + "] " + ShortName(entity.GetTypeId()) +
             " is neither UIWindow nor UIPanel!");
    return {};
}

// Transitions and the fade overlay ----------------------------------------------------------------

Task<> UIManager::ShowWindowWithTransition(UIWindow& windowToOpen, const std::string& transitionKey,
                                           TaskToAwait taskToAwait) {
    return _transitions.ShowWindow(*this, windowToOpen, transitionKey, std::move(taskToAwait));
}

Task<> UIManager::ShowTransition(const std::string& transitionKey, TaskToAwait taskToAwait) {
    return _transitions.Play(*this, transitionKey, std::move(taskToAwait));
}

Task<> UIManager::FadeTo(float targetAlpha, float duration) {
    return _fade.FadeTo(targetAlpha, duration);
}

void UIManager::SetFadeColor(const Color& color) {
    _fade.SetColor(color);
}

void UIManager::OptionalLog(std::string_view message) const {
    if (_logEnabled) Log(message);
}

void UIManager::Describe(Assets::Fields<UIManager>& f) {
    f.Field("_uiConfig", &UIManager::_uiConfig)
        .Field("_startFaded", &UIManager::_startFaded)
        .Color("_startFadeColor", &UIManager::_startFadeColor)
        .Field("_logEnabled", &UIManager::_logEnabled);
}

} // namespace Loomwork::Core::UI
