#include "platform/assets/TypeRegistry.h"

namespace Platform::Assets {

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(TypeId id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name, std::string* why) const {
    if (auto it = _byQualified.find(std::string(name)); it != _byQualified.end()) return it->second;
    auto it = _byShort.find(std::string(name));
    if (it != _byShort.end() && it->second.size() == 1) return it->second.front();
    if (why) {
        if (it != _byShort.end()) {
            *why = "type name '" + std::string(name) + "' is ambiguous: it may be ";
            for (size_t i = 0; i < it->second.size(); ++i)
                *why += (i == 0 ? "" : i + 1 == it->second.size() ? " or " : ", ") + it->second[i]->Qualified;
            *why += "; use the qualified name";
        } else {
            *why = "unknown type '" + std::string(name) + "'";
        }
    }
    return nullptr;
}

const TypeInfo& TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
    info->Short = std::string(ShortTypeName(info->Qualified));
    const TypeInfo* p = info.get();
    _types.push_back(std::move(info));
    _byId[p->Id] = p;
    _byQualified[p->Qualified] = p;
    _byShort[p->Short].push_back(p);
    return *p;
}

} // namespace Platform::Assets
