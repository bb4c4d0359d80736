#pragma once
// Small collection helpers shared by the framework and the game. Random choices go through the
// engine's shared generator so seeded runs repeat.

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>

namespace Loomwork::Core {

/// The element a walk expected to find was not there (the collection changed under it).
class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace CollectionExtension {

namespace Detail {
template <class C>
concept Indexed = std::ranges::random_access_range<C> && requires(C& c, std::size_t i) {
    { c.size() } -> std::convertible_to<std::size_t>;
    c[i];
};

template <class S, class E> bool Contains(const S& source, const E& item) {
    if constexpr (requires { source.contains(item); })
        return source.contains(item);
    else
        return std::find(std::begin(source), std::end(source), item) != std::end(source);
}
} // namespace Detail

/// Calls `action` on every element in the collection's own order. Indexed collections are walked by
/// index, re-reading the size at every step, so elements the action appends are visited too; other
/// collections go through their iterators (changing them meanwhile is the collection's error).
template <class C, class F> void ForEach(C& source, F&& action) {
    if constexpr (Detail::Indexed<C>) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(source.size()); ++i)
            action(source[i]);
    } else if constexpr (std::is_array_v<C>) {
        for (std::size_t i = 0; i < std::extent_v<C>; ++i)
            action(source[i]);
    } else {
        for (auto&& item : source)
            action(item);
    }
}

/// One element chosen uniformly with the engine's generator. An empty collection is logged and
/// fails with std::out_of_range.
template <class C> decltype(auto) GetRandomElement(C&& source) {
    const auto count = std::distance(std::ranges::begin(source), std::ranges::end(source));
    if (count <= 0) {
        Platform::Log::Error("Couldn't get random element. Source collection is empty.");
        throw std::out_of_range("Couldn't get random element. Source collection is empty.");
    }
    const int index = Platform::Random::Range(0, static_cast<int>(count));
    int i = 0;
    for (auto it = std::ranges::begin(source); it != std::ranges::end(source); ++it, ++i)
        if (i == index) return *it;
    Platform::Log::Error("Couldn't get random element. Reason = unknown.");
    throw KeyNotFoundError("Couldn't get random element. Reason = unknown.");
}

/// True when every element of `target` is in `source` (true for an empty target).
template <class S, class T> bool ContainsAllItems(const S& source, const T& target) {
    for (const auto& item : target)
        if (!Detail::Contains(source, item)) return false;
    return true;
}

/// True when at least one element of `target` is in `source` (false for an empty target).
template <class S, class T> bool ContainsAnyItems(const S& source, const T& target) {
    for (const auto& item : target)
        if (Detail::Contains(source, item)) return true;
    return false;
}

} // namespace CollectionExtension
} // namespace Loomwork::Core
