#pragma once
// The engine: owns the scene objects, the clocks and the frame loop. One Engine is current at a
// time (Engine::Current()); hosts (window, headless, tests) create it and call Frame() per frame.
//
// One frame (docs/ARCHITECTURE.md §3), each place first the behaviours, then the systems:
//   0. frame start (systems only)
//   1. input
//   2. physics steps (0..8): OnPhysicsStep (streams, tasks, ragdoll joints, then the world steps),
//      after-step work (trigger delivery)
//   3. OnFirstTick, OnTick (per-frame streams, tasks, navigation)
//   4. animation
//   5. OnLateTick (entities, late-tick streams, tasks, camera)
//   6. render, pending scene loads, deferred destruction, end of frame
//
// Two ways to plug in: systems (EngineSystem: frame work) and services (one object per type:
// set by the app, or made and owned by the engine on first use).

#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

/// A part of the engine that works at fixed places in the frame (physics world, animation,
/// renderer, UI, streams, tasks, ...). Systems are added with an order; at each place the engine
/// calls them in ascending order, equal orders in the order they were added. Each handler runs
/// after the behaviours' handler of the same place, where there is one.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// The clocks have advanced; input is not taken yet (scripted and built-in players feed it).
    virtual void OnFrameStart() {}
    virtual void OnInput() {}
    /// One fixed step of `dt` game seconds (the physics world steps Bullet here, late in the order).
    virtual void OnPhysicsStep(float /*dt*/) {}
    /// After every system's step: deliver contact and trigger events.
    virtual void OnAfterPhysicsStep() {}
    virtual void OnTick() {}
    virtual void OnAnimate() {}
    virtual void OnLateTick() {}
    virtual void OnRender() {}
    /// After deferred destruction; the end of the frame.
    virtual void OnEndFrame() {}
    /// An object is about to be freed (systems drop what they keep for it).
    virtual void OnObjectDestroyed(SceneObject& /*object*/) {}
    /// The engine shuts down: drop pending work without running it. Called before the objects are
    /// destroyed and once more after, for work their OnDeactivate/OnDestroy started.
    virtual void OnShutdown() {}
};

/// A system that runs one function at the start of every frame, while it lives.
class FrameStartCallback final : public EngineSystem {
public:
    FrameStartCallback(Engine& engine, std::function<void(Engine&)> run);
    ~FrameStartCallback() override;
    FrameStartCallback(const FrameStartCallback&) = delete;
    FrameStartCallback& operator=(const FrameStartCallback&) = delete;
    void OnFrameStart() override { _run(_engine); }

private:
    Engine& _engine;
    std::function<void(Engine&)> _run;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Time& GetTime() { return _time; }
    /// This frame's raw input; hosts push into it, the UI routes it at the input step.
    Input& GetInput() { return _input; }

    // Objects.
    /// Creates an active object at the root of the active scene (or under `parent`).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Marks the object and its children destroyed at once; frees them at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Behaviour& behaviour);
    /// Moves a root object into the persistent scene so scene loads keep it.
    void MakePersistent(SceneObject& object);
    /// Every live object, in creation order.
    template <class F> void ForEachObject(F&& f) const {
        for (auto& o : _objects)
            if (o->IsAlive()) f(*o);
    }
    /// Root objects of a scene, in creation order.
    void GetRootObjects(const Scene& scene, std::vector<SceneObject*>& out) const;
    /// The first active behaviour of type T (or derived) in the loaded scenes, in creation order.
    /// The engine keeps an index of the active behaviours per type asked for, so after the first
    /// call for a type this is a table read.
    template <class T> T* FindActive() {
        for (Behaviour* b : ActiveOfType(TypeIdOf<T>(), &IsA<T>))
            if (b->IsAlive()) return static_cast<T*>(b);
        return nullptr;
    }
    template <class T> void FindAllActive(std::vector<T*>& out) {
        for (Behaviour* b : ActiveOfType(TypeIdOf<T>(), &IsA<T>))
            if (b->IsAlive()) out.push_back(static_cast<T*>(b));
    }
    SceneObject* FindObject(std::string_view name) const;

    /// Lifecycle callbacks of objects made inside a build scope wait until the outermost scope
    /// ends, so a whole tree exists before any of its behaviours runs.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& _engine;
    };
    bool Building() const { return _buildDepth > 0; }

    // Scenes.
    using SceneBuilder = std::function<bool(Engine&, Scene&)>;
    /// A scene that can be loaded by name; the builder creates its objects.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    /// Used for names without a registered builder (content scenes); returns false when unknown.
    void SetSceneProvider(SceneBuilder provider) { _sceneProvider = std::move(provider); }
    /// Loads at the end of the current frame. Single mode unloads the other non-persistent scenes.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads at once; false (with an error logged) when no builder knows the name.
    bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void UnloadScene(const std::string& name);
    Scene* ActiveScene() const { return _activeScene; }
    Scene* FindScene(const std::string& name) const;
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    /// Raised after a scene has been built.
    std::function<void(Scene&)> SceneLoaded;

    // Frame loop.
    /// Runs one frame of `realDelta` unscaled seconds.
    void Frame(float realDelta);
    /// Systems run in ascending `order` at every place of the frame (see EngineSystem).
    void AddSystem(EngineSystem* system, int order = 0);
    void RemoveSystem(EngineSystem* system);

    /// Ends the run after the current frame; OnQuit reaches every active behaviour once.
    void Quit();
    /// Destroys every object (OnDeactivate, OnDestroy); the destructor calls it too.
    void Shutdown();
    bool QuitRequested() const { return _quitRequested; }
    /// What the run's process should exit with (0 unless something failed; the highest set wins).
    void SetExitStatus(int status) { _exitStatus = status > _exitStatus ? status : _exitStatus; }
    int ExitStatus() const { return _exitStatus; }

    /// Services: one object per type (physics world, renderer, prefs store, ...). Null when none.
    template <class T> T* Service() const {
        auto it = _services.find(TypeIdOf<T>());
        return it == _services.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Sets a service the caller owns (null clears it); one the engine made cannot be replaced.
    template <class T> void SetService(T* service) {
        if (IsOwned(TypeIdOf<T>())) return;
        if (service)
            _services[TypeIdOf<T>()] = service;
        else
            _services.erase(TypeIdOf<T>());
    }
    /// The service of type T; when none is set, made with T(Engine&) and owned by the engine
    /// (destroyed with it, in reverse order of making).
    template <class T> T& Get() {
        if (T* existing = Service<T>()) return *existing;
        T* made = new T(*this);
        _owned.push_back({TypeIdOf<T>(), OwnedPtr(made, [](void* p) { delete static_cast<T*>(p); })});
        _services[TypeIdOf<T>()] = made;
        return *made;
    }

    // Used by SceneObject and Behaviour.
    void OnBehaviourAdded(Behaviour& behaviour);
    void ActivationChanged(SceneObject& object);
    void BehaviourEnabledChanged(Behaviour& behaviour);

private:
    enum List { kListFirst = 0, kListPhysics = 1, kListTick = 2, kListLate = 3 };

    // The index behind FindActive: one list per type asked for, in creation order.
    using Matcher = bool (*)(Behaviour*);
    template <class T> static bool IsA(Behaviour* b) { return dynamic_cast<T*>(b) != nullptr; }
    struct TypeIndex {
        Matcher Matches = nullptr;
        std::vector<Behaviour*> Active;
    };
    const std::vector<Behaviour*>& ActiveOfType(TypeId type, Matcher matches);
    /// The indexes a behaviour of this exact type belongs to (worked out once per type).
    const std::vector<TypeIndex*>& IndexesOf(Behaviour& behaviour);
    void IndexActivated(Behaviour& behaviour);
    static bool CreatedBefore(const Behaviour* a, const Behaviour* b);
    void IndexDeactivated(Behaviour& behaviour);

    void RunLifecycle(SceneObject& object);
    void UpdateBehaviourActive(Behaviour& behaviour);
    void Activate(Behaviour& behaviour);
    void Deactivate(Behaviour& behaviour);
    void Enlist(Behaviour& behaviour);
    void AddToList(List list, Behaviour& behaviour);
    void RemoveFromList(List list, Behaviour& behaviour);
    void CompactLists();
    void Dispatch(List list, void (Behaviour::*handler)());
    void RunFirstTicks();
    template <class F> void EachSystem(F&& call);
    bool IsOwned(TypeId type) const;
    void PhysicsSteps();
    void DestroyPending();
    void DoLoadScene(const std::string& name, LoadSceneMode mode);
    void FinishBuild();
    void MarkDestroyedRecursive(SceneObject& object);
    void ShutdownSystems();

    Time _time;
    Input _input;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _activeScene = nullptr;
    Scene* _persistentScene = nullptr;
    int _nextSceneHandle = 1;
    std::unordered_map<std::string, SceneBuilder> _sceneBuilders;
    SceneBuilder _sceneProvider;
    std::vector<std::pair<std::string, LoadSceneMode>> _pendingLoads;
    int _exitStatus = 0;

    std::vector<Behaviour*> _lists[4];
    bool _listsDirty = false;
    std::vector<std::pair<int, EngineSystem*>> _systems; // ascending order
    bool _systemsChanged = false;

    int _buildDepth = 0;
    std::vector<SceneObject*> _builtObjects;
    bool _destroyPending = false;
    std::vector<Behaviour*> _destroyedBehaviours;
    // Room kept for Destroy and DestroyPending, taken while they run.
    std::vector<Behaviour*> _destroyedSpare;
    std::vector<SceneObject*> _deadSpare, _destroyObjects;
    std::vector<Transform*> _destroyTransforms;
    bool _quitRequested = false;
    bool _quitDelivered = false;
    std::unordered_map<TypeId, void*> _services;
    std::unordered_map<TypeId, std::unique_ptr<TypeIndex>> _typeIndexes; // by the type asked for
    // By exact type. A new index makes every list stale; a stale list is worked out again in its own
    // room, so a pooled type's first spawn after a level load adds no entry.
    struct IndexesOfType {
        uint64_t Generation = 0;
        std::vector<TypeIndex*> Indexes;
    };
    std::unordered_map<TypeId, IndexesOfType> _indexesOfType;
    uint64_t _indexGeneration = 1;
    uint64_t _nextSerial = 1;
    using OwnedPtr = std::unique_ptr<void, void (*)(void*)>;
    std::vector<std::pair<TypeId, OwnedPtr>> _owned; // services the engine made, in making order
};

/// Shorthands for the current engine's services.
inline Time& GameTime() {
    return Engine::Current().GetTime();
}

} // namespace Platform
