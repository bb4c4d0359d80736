#include "platform/core/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

namespace Platform {

namespace {
Engine* s_current = nullptr;
std::vector<Transform*> s_walk; // children being walked by RunLifecycle (main thread only)

void ReportHandlerFailure(const char* handler, Behaviour& b, const std::exception* e) {
    std::string text = std::string(handler) + " of " + b.TypeQualifiedName() +
                       " failed: " + (e ? e->what() : "unknown exception");
    Log::Error(text, &b);
}

template <class F> void Guarded(const char* handler, Behaviour& b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportHandlerFailure(handler, b, &e);
    } catch (...) {
        ReportHandlerFailure(handler, b, nullptr);
    }
}
} // namespace

template <class F> void Engine::EachSystem(F&& call) {
    auto indexOf = [this](EngineSystem* system) {
        auto it = std::find_if(_systems.begin(), _systems.end(), [&](auto& e) { return e.second == system; });
        return size_t(it - _systems.begin());
    };
    size_t i = 0;
    while (i < _systems.size()) {
        auto [order, system] = _systems[i];
        EngineSystem* next = i + 1 < _systems.size() ? _systems[i + 1].second : nullptr;
        _systemsChanged = false;
        call(*system);
        ++i;
        if (!_systemsChanged) continue;
        // A system was added or removed meanwhile (a service's first use): go on after this
        // system's place in the new order, so none runs twice at one place of the frame.
        if (size_t at = indexOf(system); at < _systems.size())
            i = at + 1;
        else if (size_t after = next ? indexOf(next) : _systems.size(); after < _systems.size())
            i = after;
        else
            for (i = 0; i < _systems.size() && _systems[i].first <= order;)
                ++i;
    }
}

Engine::Engine() {
    s_current = this;
    Log::SetContextNamer([](const Object* o) -> std::string {
        if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->Name();
        if (auto* b = dynamic_cast<const Behaviour*>(o)) return b->Name();
        return {};
    });
    _time.OnTimeScaleChanged = [](float value) {
        if (Trace::IsOpen()) Trace::Write({{"type", "timescale"}, {"value", value}});
    };
}

Engine::~Engine() {
    Shutdown();
    // One at a time, the last made first: a service's destructor may still reach the others.
    while (!_owned.empty()) {
        auto owned = std::move(_owned.back());
        _owned.pop_back();
        _services.erase(owned.first);
        owned.second.reset();
    }
    if (s_current == this) s_current = nullptr;
}

Engine& Engine::Current() {
    return *s_current;
}
bool Engine::HasCurrent() {
    return s_current != nullptr;
}

bool Engine::IsOwned(TypeId type) const {
    return std::any_of(_owned.begin(), _owned.end(), [&](auto& o) { return o.first == type; });
}

FrameStartCallback::FrameStartCallback(Engine& engine, std::function<void(Engine&)> run)
    : _engine(engine), _run(std::move(run)) {
    _engine.AddSystem(this);
}

FrameStartCallback::~FrameStartCallback() {
    _engine.RemoveSystem(this);
}

void Engine::ShutdownSystems() {
    EachSystem([](EngineSystem& s) { s.OnShutdown(); });
}

void Engine::Shutdown() {
    ShutdownSystems();
    for (size_t i = 0; i < _objects.size(); ++i) {
        SceneObject& o = *_objects[i];
        if (o.IsAlive() && !o._transform.Parent()) Destroy(o);
    }
    DestroyPending();
    _objects.clear();
    ShutdownSystems();
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject& o = *object;
    _objects.push_back(std::move(object));
    if (!_activeScene) {
        _scenes.push_back(std::make_unique<Scene>(Scene{"Untitled", _nextSceneHandle++, false}));
        _activeScene = _scenes.back().get();
    }
    o._scene = _activeScene;
    o._serial = _nextSerial++;
    if (_buildDepth > 0) _builtObjects.push_back(&o);
    if (parent)
        o._transform.SetParent(parent, false); // refreshes activation
    else
        ActivationChanged(o);
    return o;
}

SceneObject* Engine::FindObject(std::string_view name) const {
    for (auto& o : _objects)
        if (o->IsAlive() && o->Name() == name) return o.get();
    return nullptr;
}

void Engine::GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const {
    for (auto& o : _objects)
        if (o->IsAlive() && o->_scene == &scene && !o->_transform.Parent()) out.push_back(o.get());
}

void Engine::MarkDestroyedRecursive(SceneObject& object) {
    object.MarkDestroyed();
    for (auto& b : object._behaviours)
        b->MarkDestroyed();
    for (Transform* c : object._transform.Children())
        if (c->Object().IsAlive()) MarkDestroyedRecursive(c->Object());
}

void Engine::Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    // The lists are the engine's, taken for the call (a destroy from a handler below makes its own):
    // a destroy in play allocates nothing.
    std::vector<SceneObject*> subtree = std::move(_destroyObjects);
    std::vector<Transform*> stack = std::move(_destroyTransforms);
    subtree.clear();
    stack.assign(1, &object._transform);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (!t->Object().IsAlive()) continue;
        subtree.push_back(&t->Object());
        for (Transform* c : t->Children())
            stack.push_back(c);
    }
    MarkDestroyedRecursive(object);
    for (SceneObject* o : subtree)
        for (size_t i = 0; i < o->_behaviours.size(); ++i) {
            Behaviour& b = *o->_behaviours[i];
            if (b._active) Deactivate(b);
            RemoveFromList(kListFirst, b);
        }
    subtree.clear();
    _destroyObjects = std::move(subtree);
    _destroyTransforms = std::move(stack);
    _destroyPending = true;
}

void Engine::Destroy(Behaviour& behaviour) {
    if (!behaviour.IsAlive()) return;
    behaviour.MarkDestroyed();
    if (behaviour._active) Deactivate(behaviour);
    RemoveFromList(kListFirst, behaviour);
    _destroyedBehaviours.push_back(&behaviour);
    _destroyPending = true;
}

void Engine::MakePersistent(SceneObject& object) {
    if (object._transform.Parent()) object._transform.SetParent(nullptr, true);
    if (!_persistentScene) {
        _scenes.push_back(std::make_unique<Scene>(Scene{"Persistent", _nextSceneHandle++, true}));
        _persistentScene = _scenes.back().get();
    }
    std::vector<Transform*> stack{&object._transform};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->Object()._scene = _persistentScene;
        for (Transform* c : t->Children())
            stack.push_back(c);
    }
}

void Engine::DestroyPending() {
    while (_destroyPending) {
        _destroyPending = false;
        // Behaviours destroyed on their own. The lists swap with spares kept between calls.
        std::vector<Behaviour*> behaviours = std::move(_destroyedSpare);
        behaviours.clear();
        behaviours.swap(_destroyedBehaviours);
        for (Behaviour* b : behaviours) {
            SceneObject& o = *b->_object;
            if (!o.IsAlive()) continue; // goes with its object below
            if (b->_created) Guarded("OnDestroy", *b, [&] { b->OnDestroy(); });
            auto& list = o._behaviours;
            list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == b; }));
        }
        behaviours.clear();
        _destroyedSpare = std::move(behaviours);
        // Whole objects, children before their parents so every parent pointer stays valid.
        std::vector<SceneObject*> dead = std::move(_deadSpare);
        dead.clear();
        for (auto& o : _objects)
            if (!o->IsAlive()) dead.push_back(o.get());
        struct GiveBack {
            std::vector<SceneObject*>& List;
            std::vector<SceneObject*>& Spare;
            ~GiveBack() {
                List.clear();
                Spare = std::move(List);
            }
        } giveBack{dead, _deadSpare};
        if (dead.empty()) continue;
        for (SceneObject* o : dead)
            for (size_t i = 0; i < o->_behaviours.size(); ++i) {
                Behaviour& b = *o->_behaviours[i];
                if (b._created) {
                    b._created = false;
                    Guarded("OnDestroy", b, [&] { b.OnDestroy(); });
                }
            }
        for (SceneObject* o : dead)
            EachSystem([o](EngineSystem& s) { s.OnObjectDestroyed(*o); });
        for (SceneObject* o : dead) {
            o->_transform.DetachFromParent();
            for (Transform* c : o->_transform._children)
                c->_parent = nullptr;
            o->_transform._children.clear();
        }
        std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
    }
    // Scenes that were unloaded and are now empty.
    std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) {
        if (s.get() == _activeScene || s.get() == _persistentScene) return false;
        for (auto& o : _objects)
            if (o->_scene == s.get()) return false;
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// Activation

Engine::BuildScope::BuildScope(Engine& engine) : _engine(engine) {
    ++_engine._buildDepth;
}

Engine::BuildScope::~BuildScope() {
    if (--_engine._buildDepth == 0) _engine.FinishBuild();
}

void Engine::FinishBuild() {
    std::vector<SceneObject*> built;
    built.swap(_builtObjects);
    // Roots of what was built, in creation order; RunLifecycle walks each subtree in hierarchy order.
    std::unordered_set<const SceneObject*> builtSet(built.begin(), built.end());
    std::unordered_set<const SceneObject*> done;
    for (SceneObject* o : built) {
        if (!o->IsAlive() || !done.insert(o).second) continue;
        Transform* parent = o->_transform.Parent();
        bool parentBuilt = parent && builtSet.count(&parent->Object());
        if (!parentBuilt) RunLifecycle(*o);
    }
}

void Engine::OnBehaviourAdded(Behaviour& behaviour) {
    behaviour._serial = _nextSerial++;
    // The exact type's entry is made now (a load), not at its first activation in play.
    IndexesOf(behaviour);
    if (_buildDepth > 0) {
        // An object made before the scope still gets its new behaviour's callbacks at its end.
        _builtObjects.push_back(behaviour._object);
        return;
    }
    UpdateBehaviourActive(behaviour);
}

bool Engine::CreatedBefore(const Behaviour* a, const Behaviour* b) {
    const uint64_t oa = a->_object->_serial, ob = b->_object->_serial;
    return oa != ob ? oa < ob : a->_serial < b->_serial;
}

const std::vector<Behaviour*>& Engine::ActiveOfType(TypeId type, Matcher matches) {
    auto it = _typeIndexes.find(type);
    if (it != _typeIndexes.end()) return it->second->Active;
    auto index = std::make_unique<TypeIndex>();
    index->Matches = matches;
    for (auto& o : _objects)
        for (auto& b : o->_behaviours)
            if (b->_active && matches(b.get())) index->Active.push_back(b.get());
    std::sort(index->Active.begin(), index->Active.end(), CreatedBefore);
    ++_indexGeneration; // a new index: every exact type works out its list again
    return _typeIndexes.emplace(type, std::move(index)).first->second->Active;
}

const std::vector<Engine::TypeIndex*>& Engine::IndexesOf(Behaviour& b) {
    IndexesOfType& of = _indexesOfType[b.GetTypeId()];
    if (of.Generation == 0) of.Indexes.reserve(8); // a new entry: room for the indexes made later
    if (of.Generation != _indexGeneration) {
        of.Generation = _indexGeneration;
        of.Indexes.clear();
        for (auto& [type, index] : _typeIndexes)
            if (index->Matches(&b)) of.Indexes.push_back(index.get());
    }
    return of.Indexes;
}

void Engine::IndexActivated(Behaviour& b) {
    if (_typeIndexes.empty()) return;
    for (TypeIndex* index : IndexesOf(b)) {
        auto& v = index->Active;
        v.insert(std::upper_bound(v.begin(), v.end(), &b, CreatedBefore), &b);
    }
}

void Engine::IndexDeactivated(Behaviour& b) {
    if (_typeIndexes.empty()) return;
    for (TypeIndex* index : IndexesOf(b))
        std::erase(index->Active, &b);
}

void Engine::ActivationChanged(SceneObject& object) {
    RunLifecycle(object);
}

void Engine::BehaviourEnabledChanged(Behaviour& behaviour) {
    if (_buildDepth > 0) return;
    UpdateBehaviourActive(behaviour);
}

void Engine::RunLifecycle(SceneObject& object) {
    if (!object.IsAlive()) return;
    Transform* parent = object._transform.Parent();
    object._activeInHierarchy = object._activeSelf && (!parent || parent->Object()._activeInHierarchy);
    if (_buildDepth > 0) {
        for (Transform* c : object._transform.Children())
            RunLifecycle(c->Object());
        return;
    }
    for (size_t i = 0; i < object._behaviours.size(); ++i)
        UpdateBehaviourActive(*object._behaviours[i]);
    // Children may change while handlers run; walk a copy, kept on one shared stack so switching
    // a tree on or off (a pooled spawn) allocates nothing once the stack has grown.
    const size_t base = s_walk.size();
    s_walk.insert(s_walk.end(), object._transform.Children().begin(), object._transform.Children().end());
    const size_t end = s_walk.size();
    for (size_t i = base; i < end; ++i)
        if (Transform* c = s_walk[i]; c->_parent == &object._transform) RunLifecycle(c->Object());
    s_walk.resize(base);
}

void Engine::UpdateBehaviourActive(Behaviour& b) {
    if (!b.IsAlive()) return;
    SceneObject& o = *b._object;
    if (o._activeInHierarchy && !b._created) {
        b._created = true;
        Guarded("OnCreate", b, [&] { b.OnCreate(); });
        if (!b.IsAlive()) return;
    }
    bool shouldBeActive = b._enabled && o._activeInHierarchy && o.IsAlive();
    if (shouldBeActive && !b._active)
        Activate(b);
    else if (!shouldBeActive && b._active)
        Deactivate(b);
}

void Engine::Activate(Behaviour& b) {
    b._active = true;
    IndexActivated(b);
    Enlist(b);
    Guarded("OnActivate", b, [&] { b.OnActivate(); });
}

void Engine::Deactivate(Behaviour& b) {
    b._active = false;
    ++b._deactivations;
    IndexDeactivated(b);
    RemoveFromList(kListFirst, b);
    RemoveFromList(kListPhysics, b);
    RemoveFromList(kListTick, b);
    RemoveFromList(kListLate, b);
    b._pendingFirst = false;
    Guarded("OnDeactivate", b, [&] { b.OnDeactivate(); });
    if (b._routines) b._routines->OnOwnerDeactivated();
}

void Engine::Enlist(Behaviour& b) {
    if (!b._started) {
        if (b._handlers == 0) {
            b._started = true;
            return;
        }
        if (!b._pendingFirst) {
            b._pendingFirst = true;
            AddToList(kListFirst, b);
        }
        return;
    }
    if (b._handlers & kHandlerPhysicsStep) AddToList(kListPhysics, b);
    if (b._handlers & kHandlerTick) AddToList(kListTick, b);
    if (b._handlers & kHandlerLateTick) AddToList(kListLate, b);
}

void Engine::AddToList(List list, Behaviour& b) {
    if (b._slot[list] >= 0) return;
    b._slot[list] = int32_t(_lists[list].size());
    _lists[list].push_back(&b);
}

void Engine::RemoveFromList(List list, Behaviour& b) {
    int32_t slot = b._slot[list];
    if (slot < 0) return;
    _lists[list][slot] = nullptr;
    b._slot[list] = -1;
    _listsDirty = true;
}

void Engine::CompactLists() {
    if (!_listsDirty) return;
    _listsDirty = false;
    for (int l = 0; l < 4; ++l) {
        auto& v = _lists[l];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r)
            if (Behaviour* b = v[r]) {
                b->_slot[l] = int32_t(w);
                v[w++] = b;
            }
        v.resize(w);
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::AddSystem(EngineSystem* system, int order) {
    auto at = std::upper_bound(_systems.begin(), _systems.end(), order,
                               [](int o, const auto& entry) { return o < entry.first; });
    _systems.insert(at, {order, system});
    _systemsChanged = true;
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase_if(_systems, [&](auto& entry) { return entry.second == system; });
    _systemsChanged = true;
}

void Engine::Dispatch(List list, void (Behaviour::*handler)()) {
    auto& v = _lists[list];
    const size_t n = v.size(); // behaviours enlisted during the dispatch wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = v[i];
        if (!b) continue;
        try {
            (b->*handler)();
        } catch (const std::exception& e) {
            ReportHandlerFailure(list == kListTick   ? "OnTick"
                                 : list == kListLate ? "OnLateTick"
                                                     : "OnPhysicsStep",
                                 *b, &e);
        } catch (...) {
            ReportHandlerFailure("handler", *b, nullptr);
        }
    }
    CompactLists();
}

void Engine::RunFirstTicks() {
    auto& v = _lists[kListFirst];
    // Behaviours made active by an OnFirstTick get theirs in the same pass.
    for (size_t i = 0; i < v.size(); ++i) {
        Behaviour* b = v[i];
        if (!b) continue;
        v[i] = nullptr;
        b->_slot[kListFirst] = -1;
        b->_pendingFirst = false;
        b->_started = true;
        if (b->_handlers & kHandlerFirstTick) Guarded("OnFirstTick", *b, [&] { b->OnFirstTick(); });
        if (b->IsAlive() && b->_active) Enlist(*b);
    }
    v.clear();
}

void Engine::PhysicsSteps() {
    const float fixed = _time._fixedDelta;
    _time._accumulator += _time._delta;
    int steps = 0;
    while (_time._accumulator + 1e-7 >= fixed && steps < Time::kMaxPhysicsStepsPerFrame) {
        _time._accumulator -= fixed;
        _time._fixedTotal += fixed;
        _time._inPhysicsStep = true;
        Dispatch(kListPhysics, &Behaviour::OnPhysicsStep);
        EachSystem([fixed](EngineSystem& s) { s.OnPhysicsStep(fixed); });
        EachSystem([](EngineSystem& s) { s.OnAfterPhysicsStep(); });
        _time._inPhysicsStep = false;
        ++steps;
    }
    if (_time._accumulator >= fixed) _time._accumulator = std::fmod(_time._accumulator, double(fixed));
}

void Engine::Frame(float realDelta) {
    realDelta = std::max(realDelta, 0.0f);
    _time._frameCount++;
    _time._unscaledDelta = realDelta;
    _time._unscaledTotal += realDelta;
    _time._delta = _time._paused ? 0.0f : std::min(realDelta, Time::kMaxDeltaTime) * _time._timeScale;
    _time._total += _time._delta;
    Trace::SetClock(_time._frameCount, _time._unscaledTotal);

    EachSystem([](EngineSystem& s) { s.OnFrameStart(); });
    _input.BeginFrame(_time._unscaledTotal);
    EachSystem([](EngineSystem& s) { s.OnInput(); });
    PhysicsSteps();

    RunFirstTicks();
    Dispatch(kListTick, &Behaviour::OnTick);
    EachSystem([](EngineSystem& s) { s.OnTick(); });

    EachSystem([](EngineSystem& s) { s.OnAnimate(); });

    Dispatch(kListLate, &Behaviour::OnLateTick);
    EachSystem([](EngineSystem& s) { s.OnLateTick(); });

    EachSystem([](EngineSystem& s) { s.OnRender(); });

    if (!_pendingLoads.empty()) {
        auto loads = std::move(_pendingLoads);
        _pendingLoads.clear();
        for (auto& [name, mode] : loads)
            LoadSceneNow(name, mode);
    }
    if (_destroyPending) DestroyPending();
    EachSystem([](EngineSystem& s) { s.OnEndFrame(); });

    if (_quitRequested && !_quitDelivered) {
        _quitDelivered = true;
        for (size_t i = 0; i < _objects.size(); ++i) {
            SceneObject& o = *_objects[i];
            for (size_t j = 0; j < o._behaviours.size(); ++j) {
                Behaviour& b = *o._behaviours[j];
                if (b._active) Guarded("OnQuit", b, [&] { b.OnQuit(); });
            }
        }
    }
    // A run that is killed keeps its trace up to the last whole frame.
    Trace::Flush();
}

void Engine::Quit() {
    _quitRequested = true;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    _sceneBuilders[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
    _pendingLoads.emplace_back(name, mode);
}

Scene* Engine::FindScene(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->Name == name) {
            for (auto& o : _objects)
                if (o->IsAlive() && o->_scene == s.get()) return s.get();
            if (s.get() == _activeScene) return s.get();
        }
    return nullptr;
}

void Engine::UnloadScene(const std::string& name) {
    for (auto& s : _scenes) {
        if (s->Name != name || s->Persistent) continue;
        std::vector<SceneObject*> roots;
        GetRootObjects(*s, roots);
        for (SceneObject* r : roots)
            Destroy(*r);
        if (_activeScene == s.get()) _activeScene = nullptr;
    }
    if (!_activeScene)
        for (auto& s : _scenes)
            if (!s->Persistent && s->Name != name) _activeScene = s.get();
}

bool Engine::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    auto it = _sceneBuilders.find(name);
    if (it == _sceneBuilders.end() && !_sceneProvider) {
        Log::Error("Scene '" + name + "' is not known");
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& s : _scenes) {
            if (s->Persistent) continue;
            std::vector<SceneObject*> roots;
            GetRootObjects(*s, roots);
            for (SceneObject* r : roots)
                Destroy(*r);
        }
    }
    _scenes.push_back(std::make_unique<Scene>(Scene{name, _nextSceneHandle++, false}));
    Scene& scene = *_scenes.back();
    Scene* previous = _activeScene;
    _activeScene = &scene;
    bool ok;
    {
        BuildScope build(*this);
        ok = it != _sceneBuilders.end() ? it->second(*this, scene) : _sceneProvider(*this, scene);
    }
    if (!ok) {
        Log::Error("Scene '" + name + "' could not be loaded");
        if (mode == LoadSceneMode::Additive) _activeScene = previous;
        return false;
    }
    if (Trace::IsOpen()) Trace::Write({{"type", "scene"}, {"event", "loaded"}, {"name", name}});
    if (SceneLoaded) SceneLoaded(scene);
    return true;
}

} // namespace Platform
