#pragma once
// Exact-type identity of entity components as a small dense index, so an entity's set of enabled
// component types is a short sorted array and matching never hashes type names.

#include "framework/core/ecs/InlineVector.h"
#include "platform/core/TypeName.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace Loomwork::Core::ECS {

class ComponentType {
public:
    /// The id of the static type T (exactly T, not its bases or subclasses).
    template <class T> static ComponentType Of() {
        static const ComponentType type = OfRuntime(typeid(T));
        return type;
    }
    /// The id of a run-time type (the dynamic type of a component); one map look-up.
    static ComponentType OfRuntime(const std::type_info& type);

    /// An unknown type (matches no component).
    ComponentType() = default;

    uint32_t Index() const { return _index; }
    bool IsKnown() const { return _index != kUnknown; }
    /// C++ qualified name of the type.
    const std::string& QualifiedName() const;

    friend bool operator==(ComponentType, ComponentType) = default;
    friend auto operator<=>(ComponentType, ComponentType) = default;

private:
    static constexpr uint32_t kUnknown = ~0u;
    explicit ComponentType(uint32_t index) : _index(index) {}
    uint32_t _index = kUnknown;
};

/// A small set of component types, kept sorted; clearing keeps its storage.
class ComponentTypeSet {
public:
    using const_iterator = const ComponentType*;

    bool contains(ComponentType type) const { return std::binary_search(_types.begin(), _types.end(), type); }
    template <class T> bool Contains() const { return contains(ComponentType::Of<T>()); }
    /// Adds the type unless present.
    void Insert(ComponentType type) {
        auto it = std::lower_bound(_types.begin(), _types.end(), type);
        if (it == _types.end() || *it != type) _types.insert(it, type);
    }
    /// Appends a type known to sort after every present one (rebuilds in order).
    void AppendOrdered(ComponentType type) { _types.push_back(type); }
    void Clear() { _types.clear(); }
    size_t size() const { return _types.size(); }
    bool empty() const { return _types.empty(); }
    const_iterator begin() const { return _types.begin(); }
    const_iterator end() const { return _types.end(); }

    friend bool operator==(const ComponentTypeSet&, const ComponentTypeSet&) = default;

private:
    InlineVector<ComponentType, 8> _types;
};

} // namespace Loomwork::Core::ECS
