#pragma once
// Type relations. C++ has no run-time base-class lists, so the relation is asked of static types.

#include <type_traits>

namespace Loomwork::Core::TypeExtension {

/// True when PotentialDescendant is PotentialBase or derives from it (directly or further down).
template <class PotentialDescendant, class PotentialBase> constexpr bool IsSameOrSubclassOf() {
    return std::is_same_v<std::remove_cv_t<PotentialDescendant>, std::remove_cv_t<PotentialBase>> ||
           std::is_base_of_v<PotentialBase, PotentialDescendant>;
}

} // namespace Loomwork::Core::TypeExtension
