#pragma once
// Components: data and event streams of an entity, never per-frame logic. A concrete component
// derives from EntityComponent<Itself> and overrides OnComponentCreation / OnComponentEnable /
// OnComponentDisable; the engine handlers are final here (the per-frame ones are sealed, so a
// component never joins the frame's dispatch lists).
//
// Enabling or disabling a component only raises its entity's NeedToUpdateRegistration flag; the
// entity rebuilds its set of enabled types once, in the late-tick phase of the frame.

#include "framework/core/EngineHandlers.h"
#include "framework/core/MBWithLog.h"
#include "framework/core/ecs/ComponentType.h"
#include "platform/rx/DisposableBag.h"

#include <cstdint>
#include <vector>

namespace Loomwork::Core::ECS {

class Entity;
class EntitiesContainer;

template <class T = void> class EntityComponent;

/// The untyped part of every component.
template <> class EntityComponent<void> : public MBWithLog {
public:
    static constexpr uint8_t kSealedHandlers =
        Platform::kHandlerTick | Platform::kHandlerPhysicsStep | Platform::kHandlerLateTick;

    /// Cleared every time the component is deactivated.
    Platform::Rx::DisposableBag LifetimeDisposables;

    /// The entity of this scene object, bound on the component's first tick (null before).
    Entity* GetEntity() const;
    /// Switches the behaviour on if it is off / off if it is on.
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }

    /// The exact run-time type of this component.
    ComponentType ConcreteType() const;

    // Hooks for concrete components.
    virtual void OnComponentCreation() {}
    virtual void OnComponentEnable() {}
    virtual void OnComponentDisable() {}

    // Engine handlers, closed to subclasses.
    void OnCreate() final;
    void OnActivate() final;
    void OnFirstTick() final;
    void OnDeactivate() final;
    void OnDestroy() final;
    void OnTick() final {}
    void OnPhysicsStep() final {}
    void OnLateTick() final {}

protected:
    EntityComponent() = default;
    ~EntityComponent() override;

    static const std::vector<Entity*>& AllEntitiesWith(ComponentType type);
    /// Reports an engine handler that a concrete class declares itself.
    static void ReportProhibitedMethod(const std::string& componentType, std::string_view methodName);

    Entity* _parentEntity = nullptr; // cleared by the entity when it goes

private:
    friend class Entity;
    template <class U> friend class EntityComponent;
    template <class U> friend class ActiveComponents;

    virtual void AddToActiveList() = 0;
    virtual void RemoveFromActiveList() = 0;

    mutable ComponentType _type;   // known after the first ConcreteType()
    Entity* _recordedBy = nullptr; // the entity whose table lists this component
    int32_t _activeSlot = -1;      // index in the active list of its T
    bool _refused = false;         // a second component of its type on the object (reported once)
};

/// The enabled components of one type, in the order they were enabled. Disabling leaves a hole
/// that the view skips; holes are squeezed out once they make up half the list, so the list
/// never allocates in steady state. Iteration checks bounds against the live list, so components
/// switched on or off while walking never break it (they may or may not be visited).
template <class T> class ActiveComponents {
public:
    class Iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const std::vector<T*>* items, size_t index) : _items(items), _index(index) { Skip(); }
        T* operator*() const { return (*_items)[_index]; }
        Iterator& operator++() {
            ++_index;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        bool operator==(std::default_sentinel_t) const { return _index >= _items->size(); }

    private:
        void Skip() {
            while (_index < _items->size() && !(*_items)[_index])
                ++_index;
        }
        const std::vector<T*>* _items = nullptr;
        size_t _index = 0;
    };

    Iterator begin() const { return Iterator(&_items, 0); }
    std::default_sentinel_t end() const { return {}; }
    size_t Count() const { return _items.size() - _holes; }
    bool Empty() const { return Count() == 0; }

private:
    template <class U> friend class EntityComponent;

    void Add(T* component) {
        component->_activeSlot = int32_t(_items.size());
        _items.push_back(component);
    }
    void Remove(T* component) {
        const int32_t slot = component->_activeSlot;
        if (slot < 0) return;
        component->_activeSlot = -1;
        _items[size_t(slot)] = nullptr;
        ++_holes;
        while (!_items.empty() && !_items.back()) {
            _items.pop_back();
            --_holes;
        }
        if (_holes > 16 && _holes * 2 > _items.size()) Compact();
    }
    void Compact() {
        size_t write = 0;
        for (T* item : _items)
            if (item) {
                item->_activeSlot = int32_t(write);
                _items[write++] = item;
            }
        _items.resize(write);
        _holes = 0;
    }

    std::vector<T*> _items;
    size_t _holes = 0;
};

/// Base of a concrete component type T (T derives from EntityComponent<T>).
template <class T> class EntityComponent : public EntityComponent<void> {
public:
    /// The enabled components of type T, in the order they were enabled.
    static const ActiveComponents<T>& GetAllComponents() { return List(); }
    /// The registered entities with a T enabled: the container's shared buffer (use it at once).
    static const std::vector<Entity*>& GetAllEntities() { return AllEntitiesWith(ComponentType::Of<T>()); }

protected:
    EntityComponent() {
        ForEachDeclaredHandler<T>(kAllLifecycleHandlers, [](std::string_view name) {
            ReportProhibitedMethod(Platform::TypeName<T>::Qualified(), name);
        });
    }

private:
    static ActiveComponents<T>& List() {
        static ActiveComponents<T> list;
        return list;
    }
    void AddToActiveList() final { List().Add(static_cast<T*>(this)); }
    void RemoveFromActiveList() final { List().Remove(static_cast<T*>(this)); }
};

} // namespace Loomwork::Core::ECS
