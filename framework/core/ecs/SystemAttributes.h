#pragma once
// Class attributes of systems, written as template arguments of the System<Self, Base, ...>
// helper that every concrete system derives through:
//
//   class ESHealth : public System<ESHealth, OnEntitySystem,
//                                  OnEntitiesWithComponents<CHealth, CRagdoll>,
//                                  SystemTags<"Combat">> { ... };
//
// Each System<> layer merges its own attributes with those of its base, so a subclass inherits
// the attributes of its bases and adds to them (duplicates are skipped). An attribute kind may be
// given more than once in one list.

#include "framework/core/ecs/ComponentType.h"
#include "platform/core/TypeName.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Loomwork::Core::ECS {

/// A string usable as a template argument (SystemTags<"Combat">).
template <size_t N> struct FixedString {
    char Text[N]{};
    constexpr FixedString(const char (&text)[N]) { std::copy_n(text, N, Text); }
    constexpr std::string_view View() const { return std::string_view(Text, N - 1); }
};

/// Added to the scene object of the SystemsContainer by Systems::RegisterAutomaticSystems().
struct RegisterAutomatically {};
/// Component types an entity must have enabled.
template <class... Components> struct OnEntitiesWithComponents {};
/// Component types an entity must not have enabled.
template <class... Components> struct OnEntitiesWithoutComponents {};
/// Tags for switching systems in groups.
template <FixedString... Tags> struct SystemTags {};
/// Systems that must be present and enabled for this one to work (checked, not enforced).
template <class... Systems> struct RequireAnotherSystems {};

/// A system type named by RequireAnotherSystems.
struct SystemTypeRef {
    Platform::TypeId Id;
    std::string QualifiedName;
    friend bool operator==(const SystemTypeRef& a, const SystemTypeRef& b) { return a.Id == b.Id; }
};

/// The merged attribute lists of one system class.
struct SystemAttributeLists {
    bool RegisterAutomatically = false;
    std::vector<ComponentType> RequiredComponents;
    std::vector<ComponentType> ExcludedComponents;
    std::vector<std::string> Tags;
    std::vector<SystemTypeRef> RequiredSystems;
};

namespace Detail {
template <class T, class V> void AddDistinct(std::vector<T>& list, V&& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.emplace_back(std::forward<V>(value));
}

template <class A> struct AttributeOf;
template <> struct AttributeOf<RegisterAutomatically> {
    static void Merge(SystemAttributeLists& lists) { lists.RegisterAutomatically = true; }
};
template <class... Cs> struct AttributeOf<OnEntitiesWithComponents<Cs...>> {
    static void Merge(SystemAttributeLists& lists) {
        (AddDistinct(lists.RequiredComponents, ComponentType::Of<Cs>()), ...);
    }
};
template <class... Cs> struct AttributeOf<OnEntitiesWithoutComponents<Cs...>> {
    static void Merge(SystemAttributeLists& lists) {
        (AddDistinct(lists.ExcludedComponents, ComponentType::Of<Cs>()), ...);
    }
};
template <FixedString... Tags> struct AttributeOf<SystemTags<Tags...>> {
    static void Merge(SystemAttributeLists& lists) {
        (AddDistinct(lists.Tags, std::string(Tags.View())), ...);
    }
};
template <class... Ss> struct AttributeOf<RequireAnotherSystems<Ss...>> {
    static void Merge(SystemAttributeLists& lists) {
        (AddDistinct(lists.RequiredSystems,
                     SystemTypeRef{Platform::TypeIdOf<Ss>(), Platform::TypeName<Ss>::Qualified()}),
         ...);
    }
};

template <class A>
concept SystemAttribute = requires(SystemAttributeLists& lists) {
    AttributeOf<A>::Merge(lists);
};

/// The base's lists followed by the new attributes, without duplicates.
template <class... Attributes> SystemAttributeLists Merge(const SystemAttributeLists& base) {
    SystemAttributeLists lists;
    lists.RegisterAutomatically = base.RegisterAutomatically;
    for (const auto& c : base.RequiredComponents)
        AddDistinct(lists.RequiredComponents, c);
    for (const auto& c : base.ExcludedComponents)
        AddDistinct(lists.ExcludedComponents, c);
    for (const auto& t : base.Tags)
        AddDistinct(lists.Tags, t);
    for (const auto& s : base.RequiredSystems)
        AddDistinct(lists.RequiredSystems, s);
    (AttributeOf<Attributes>::Merge(lists), ...);
    return lists;
}
} // namespace Detail

} // namespace Loomwork::Core::ECS
