#pragma once
// A behaviour of which one instance serves the whole run: found in the loaded scenes or created
// on first use on its own persistent scene object. Once the application quits or the instance is
// destroyed, Instance() warns and yields null for the rest of the run.
//
// The state is per engine: a new engine (tests make one per case) starts with a fresh state. The
// lazy find-or-create is the only locked step; everything else runs on the main thread.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

#include <mutex>

namespace Loomwork::Core {

template <class T> class Singleton : public Platform::Behaviour {
public:
    /// The instance, or null (with a warning) after the application began to quit or the
    /// singleton was destroyed. Null when no engine is running.
    static T* Instance() {
        if (!Platform::Engine::HasCurrent()) return nullptr;
        State& state = CurrentState();
        if (!state.ShuttingDown)
            if (T* held = state.Held.Get()) return held;
        if (state.ShuttingDown) {
            Platform::Log::Warning("[Singleton] Instance '" + Platform::TypeName<T>::Qualified() +
                                   "' already destroyed. Returning null.");
            return nullptr;
        }
        static std::mutex creation;
        std::lock_guard lock(creation);
        if (T* held = state.Held.Get()) return held;
        Platform::Engine& engine = Platform::Engine::Current();
        if (T* found = engine.FindActive<T>()) {
            state.Held = found;
            return found;
        }
        // Added while the object is inactive, so its own handlers (which may ask for Instance())
        // run only once it is held.
        Platform::SceneObject& object = engine.CreateObject(std::string(Platform::TypeName<T>::Short()));
        object.SetActive(false);
        T& created = object.template AddComponent<T>();
        state.Held = &created;
        engine.MakePersistent(object);
        object.SetActive(true);
        return state.Held.Get();
    }

    /// Whether Instance() would refuse (the application quits or the instance was destroyed).
    static bool IsShuttingDown() { return Platform::Engine::HasCurrent() && CurrentState().ShuttingDown; }

    /// The held instance if it is alive and not shutting down; never creates one and never warns
    /// (for clean-up code that runs while the application shuts down).
    static T* Existing() {
        if (!Platform::Engine::HasCurrent()) return nullptr;
        State& state = CurrentState();
        return state.ShuttingDown ? nullptr : state.Held.Get();
    }

    void OnQuit() final { CurrentState().ShuttingDown = true; }
    void OnDestroy() final { CurrentState().ShuttingDown = true; }

protected:
    Singleton() = default;

private:
    struct State {
        bool ShuttingDown = false;
        Platform::Ref<T> Held;
    };

    // The engine keeps a pointer to the state as a service; a new engine lacks it and resets it.
    static State& CurrentState() {
        static State state;
        Platform::Engine& engine = Platform::Engine::Current();
        if (engine.Service<State>() != &state) {
            state = State{};
            engine.SetService<State>(&state);
        }
        return state;
    }
};

} // namespace Loomwork::Core
