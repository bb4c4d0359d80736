#pragma once
// Names of enumeration values, for content (enums are written by name) and for messages.
// An enum gets names from a free function found by argument-dependent lookup, declared beside it:
//
//     enum class CurveType { EaseInOut = 0, SlowIn = 1, FastIn = 2 };
//     inline void Describe(Platform::Assets::EnumNames<CurveType>& e) {
//         e("EaseInOut", CurveType::EaseInOut)("SlowIn", CurveType::SlowIn)("FastIn", CurveType::FastIn);
//     }
//
// An enum nested in a class declares it as a friend inside the class.

#include "platform/core/TypeName.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform::Assets {

template <class E> class EnumNames {
    static_assert(std::is_enum_v<E>);

public:
    EnumNames& operator()(std::string name, E value) {
        _values.emplace_back(std::move(name), value);
        return *this;
    }
    const std::vector<std::pair<std::string, E>>& Values() const { return _values; }

private:
    std::vector<std::pair<std::string, E>> _values;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(EnumNames<E>& names) {
    Describe(names);
};

/// The names of E, gathered once.
template <NamedEnum E> const EnumNames<E>& EnumNamesOf() {
    static const EnumNames<E> names = [] {
        EnumNames<E> n;
        Describe(n);
        return n;
    }();
    return names;
}

/// The name of a value; empty when the value has none.
template <NamedEnum E> std::string_view EnumName(E value) {
    for (auto& [name, v] : EnumNamesOf<E>().Values())
        if (v == value) return name;
    return {};
}

template <NamedEnum E> std::optional<E> ParseEnum(std::string_view name) {
    for (auto& [n, v] : EnumNamesOf<E>().Values())
        if (n == name) return v;
    return std::nullopt;
}

/// "A, B or C", for messages.
template <NamedEnum E> std::string EnumNameList() {
    std::string out;
    auto& values = EnumNamesOf<E>().Values();
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += i + 1 == values.size() ? " or " : ", ";
        out += values[i].first;
    }
    return out;
}

} // namespace Platform::Assets
