#pragma once
// An entity system about one component type T: it requires T and is told about the T component of
// each matching entity. Override OnComponentRegistered / OnComponentUnregistered.

#include "framework/core/ecs/OnEntitySystem.h"

#include <cstdint>
#include <vector>

namespace Loomwork::Core::ECS {

template <class T> class OnComponentSystem : public OnEntitySystem {
public:
    /// The T components of the matching entities, in no particular order.
    const std::vector<T*>& AffectedComponents() const { return _affectedComponents; }

protected:
    OnComponentSystem() = default;

    virtual void OnComponentRegistered(T& /*component*/) {}
    virtual void OnComponentUnregistered(T& /*component*/) {}

    std::vector<ComponentType> AdditionalRequiredComponents() const override {
        return {ComponentType::Of<T>()};
    }

    void OnEntityRegistered(Entity& entity) final {
        T* component = entity.EComponent<T>();
        if (!component) return;
        OnComponentRegistered(*component);
        Add(entity, component);
    }
    void OnEntityUnregistered(Entity& entity) final {
        T* component = Remove(entity);
        if (!component) component = entity.EComponent<T>();
        if (component) OnComponentUnregistered(*component);
    }

    void SystemActivating() override {
        ClearComponents();
        OnEntitySystem::SystemActivating();
    }
    void SystemDeactivatingFirst() override { ClearComponents(); }

private:
    void Add(const Entity& entity, T* component) {
        if (entity.Id() >= _slotOfEntity.size()) _slotOfEntity.resize(size_t(entity.Id()) + 1, -1);
        if (_slotOfEntity[entity.Id()] >= 0) return;
        _slotOfEntity[entity.Id()] = int32_t(_affectedComponents.size());
        _affectedComponents.push_back(component);
        _entityOfSlot.push_back(entity.Id());
    }
    /// The component that was listed for the entity (null when none was).
    T* Remove(const Entity& entity) {
        if (entity.Id() >= _slotOfEntity.size() || _slotOfEntity[entity.Id()] < 0) return nullptr;
        const size_t slot = size_t(_slotOfEntity[entity.Id()]);
        T* component = _affectedComponents[slot];
        _affectedComponents[slot] = _affectedComponents.back();
        _entityOfSlot[slot] = _entityOfSlot.back();
        _slotOfEntity[_entityOfSlot[slot]] = int32_t(slot);
        _affectedComponents.pop_back();
        _entityOfSlot.pop_back();
        _slotOfEntity[entity.Id()] = -1;
        return component;
    }
    void ClearComponents() {
        for (uint32_t id : _entityOfSlot)
            _slotOfEntity[id] = -1;
        _affectedComponents.clear();
        _entityOfSlot.clear();
    }

    std::vector<T*> _affectedComponents;
    std::vector<uint32_t> _entityOfSlot;
    std::vector<int32_t> _slotOfEntity; // by entity id
};

} // namespace Loomwork::Core::ECS
