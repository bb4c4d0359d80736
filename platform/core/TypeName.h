#pragma once
// Readable type names: the C++ qualified name ("Ketch::AppManagers::MGame") and the short name
// (the part after the last "::" outside template arguments, "MGame").

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Platform {

std::string QualifiedTypeName(const std::type_info& type);
std::string_view ShortTypeName(std::string_view qualified);

/// Cached names of a type, computed once per type.
template <class T> struct TypeName {
    static const std::string& Qualified() {
        static const std::string name = QualifiedTypeName(typeid(T));
        return name;
    }
    static std::string_view Short() { return ShortTypeName(Qualified()); }
};

/// Exact-type identity (no derived types).
using TypeId = std::type_index;
template <class T> TypeId TypeIdOf() {
    return TypeId(typeid(T));
}

} // namespace Platform
