#pragma once
// System<Self, Base, Attributes...>: the base every concrete system derives through.
//
//   class ESHealth : public System<ESHealth, OnEntitySystem, OnEntitiesWithComponents<CHealth>> {...};
//   class CSTint : public System<CSTint, OnComponentSystem<CTint>, SystemTags<"View">> {...};
//   class STutorial : public System<STutorial, BaseSystem> {...};
//
// It gives the framework the concrete type at construction: the class attributes are merged with
// those of Base, engine handler names that Self declares itself are reported ("Prohibited method
// declared! ..."), and Self is listed among the program's system types, which the automatic
// registration looks through (a class is listed when a linked translation unit defines it).

#include "framework/core/EngineHandlers.h"
#include "framework/core/ecs/BaseSystem.h"
#include "framework/core/ecs/SystemAttributes.h"
#include "framework/core/ecs/SystemTypes.h"

#include <type_traits>

namespace Loomwork::Core::ECS {

namespace Detail {
template <const bool&> struct ForceInitialisation {};
} // namespace Detail

template <class Self, class Base, class... As> class System : public Base {
    static_assert(std::is_base_of_v<BaseSystem, Base>,
                  "a system derives from BaseSystem or one of its subclasses");
    static_assert((Detail::SystemAttribute<As> && ...),
                  "the attributes of a system are the attribute types of "
                  "framework/core/ecs/SystemAttributes.h");

public:
    /// The attributes of Self: those of Base merged with As...
    static const SystemAttributeLists& ClassAttributes() {
        static const SystemAttributeLists lists = Detail::Merge<As...>(Base::ClassAttributes());
        return lists;
    }
    const SystemAttributeLists& Attributes() const override { return ClassAttributes(); }

protected:
    System() {
        (void)_listed;
        ForEachDeclaredHandler<Self>(kAllLifecycleHandlers, [](std::string_view name) {
            BaseSystem::ReportProhibitedMethod(Platform::TypeName<Self>::Short(),
                                               Platform::TypeName<Self>::Qualified(), name);
        });
    }

private:
    static inline const bool _listed = SystemTypes::List<Self>();
    using ForceListing = Detail::ForceInitialisation<_listed>;
};

} // namespace Loomwork::Core::ECS
