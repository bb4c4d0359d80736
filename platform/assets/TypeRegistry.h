#pragma once
// The type registry: every component, behaviour and config asset type that content may name, with
// its qualified and short names, factory, base and fields.
//
// Registration is explicit. Each module has one function that lists its types,
//
//     void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
//         registry.Add<CHealth>();       // fields from CHealth::Describe
//         registry.Add<CoreConfig>();
//     }
//
// and the app calls every module's RegisterTypes at start. There are no static registrars: objects
// of a static library that nothing references are dropped by the linker, and their registration
// with them; an explicit list cannot be lost that way and gives a fixed order.
//
// Content names types by their C++ qualified name ("Ketch::AppManagers::MGame"), or by the short
// name ("MGame") when only one registered type has it.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Fields.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeName.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform::Assets {

enum class TypeCategory { Component, ConfigAsset, Struct };

struct TypeInfo {
    std::string Qualified;
    std::string Short;
    TypeId Id = TypeIdOf<void>();
    TypeCategory Category = TypeCategory::Struct;
    bool Abstract = false;
    const TypeDescription* Description = nullptr;

    // Components: a new behaviour, its handler mask, and the pointer its fields are addressed from.
    std::unique_ptr<Behaviour> (*CreateComponent)() = nullptr;
    uint8_t HandlerMask = 0;
    void* (*ComponentFields)(Behaviour*) = nullptr;
    // Config assets.
    std::shared_ptr<ConfigAsset> (*CreateAsset)() = nullptr;
    void* (*AssetFields)(ConfigAsset*) = nullptr;

    /// Throws a null T*: lets IsA test derivation without an instance.
    void (*ThrowPointer)() = nullptr;

    /// Whether this type is U or derives from it (publicly, unambiguously). The throw that finds
    /// out runs once per U: content loads ask the same few questions thousands of times, and a
    /// throw is slow, very much so in the browser.
    template <class U> bool IsA() const {
        const TypeId asked = TypeIdOf<U>();
        if (asked == Id) return true;
        for (const auto& [id, answer] : _isA)
            if (id == asked) return answer;
        bool answer = false;
        try {
            ThrowPointer();
        } catch (U*) {
            answer = true;
        } catch (...) {
        }
        _isA.emplace_back(asked, answer);
        return answer;
    }

private:
    mutable std::vector<std::pair<TypeId, bool>> _isA; // answers of IsA so far
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// The registry the app fills at start and content loads from by default.
    static TypeRegistry& Global();

    /// Registers T with the fields of T::Describe. Registering a type again returns the first entry.
    template <class T> const TypeInfo& Add() { return AddWith<T>(&DescriptionOf<T>()); }

    /// Registers T with fields described by a function outside the class (for types that cannot
    /// carry a Describe of their own).
    template <class T> const TypeInfo& Add(void (*describe)(Fields<T>&)) {
        if (const TypeInfo* existing = Find(TypeIdOf<T>())) return *existing;
        auto owned = std::make_unique<TypeDescription>();
        Fields<T> f(*owned);
        describe(f);
        const TypeDescription* d = owned.get();
        _ownedDescriptions.push_back(std::move(owned));
        return AddWith<T>(d);
    }

    const TypeInfo* Find(TypeId id) const;
    template <class T> const TypeInfo* Find() const { return Find(TypeIdOf<T>()); }
    /// By qualified name, or by short name when it is unambiguous. Null with `why` set otherwise.
    const TypeInfo* Find(std::string_view name, std::string* why = nullptr) const;

    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return _types; }

private:
    template <class T> const TypeInfo& AddWith(const TypeDescription* description) {
        if (const TypeInfo* existing = Find(TypeIdOf<T>())) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->Id = TypeIdOf<T>();
        info->Qualified = TypeName<T>::Qualified();
        info->Description = description;
        info->Abstract = std::is_abstract_v<T>;
        info->ThrowPointer = [] { throw static_cast<T*>(nullptr); };
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            info->Category = TypeCategory::Component;
            info->HandlerMask = HandlerMaskOf<T>();
            info->ComponentFields = [](Behaviour* b) -> void* { return static_cast<T*>(b); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->CreateComponent = []() -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
        } else if constexpr (std::is_base_of_v<ConfigAsset, T>) {
            info->Category = TypeCategory::ConfigAsset;
            info->AssetFields = [](ConfigAsset* a) -> void* { return static_cast<T*>(a); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info->CreateAsset = []() -> std::shared_ptr<ConfigAsset> { return std::make_shared<T>(); };
        } else {
            info->Category = TypeCategory::Struct;
        }
        return Insert(std::move(info));
    }
    const TypeInfo& Insert(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::vector<std::unique_ptr<TypeDescription>> _ownedDescriptions;
    std::unordered_map<TypeId, const TypeInfo*> _byId;
    std::unordered_map<std::string, const TypeInfo*> _byQualified;
    std::unordered_map<std::string, std::vector<const TypeInfo*>> _byShort;
};

} // namespace Platform::Assets
