#pragma once
// Field descriptions. A component, config asset or plain struct lists its fields in a static
// Describe beside the class; loading, instantiation and the JSON serialiser all work from that:
//
//     struct Spawn {
//         Vec3 Position{0.0f};
//         std::vector<TemplateRef<>> Enemies;
//         static void Describe(Fields<Spawn>& f) {
//             f.Field("Position", &Spawn::Position).Field("Enemies", &Spawn::Enemies);
//         }
//     };
//
// Base<B>() takes in B's fields (B described the same way) and records B as the base. A struct with
// Describe is itself a field kind (a JSON object), so structs nest.

#include "platform/assets/FieldTraits.h"
#include "platform/core/TypeName.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {
class Behaviour;
}

namespace Platform::Assets {

struct FieldInfo {
    std::string Name;
    const FieldType* Type = nullptr;
    /// From a pointer to the described type (as void*) to the field.
    std::function<void*(void*)> Address;
};

struct TypeDescription {
    std::vector<FieldInfo> Fields; // base fields first, in declaration order
    std::optional<TypeId> BaseId;
    std::string BaseName;

    const FieldInfo* Find(std::string_view name) const {
        for (auto& f : Fields)
            if (f.Name == name) return &f;
        return nullptr;
    }
    /// Adds a field; false when the name is taken (the earlier field stays).
    bool Add(FieldInfo field);
};

template <class T>
concept Described = requires(Fields<T>& f) {
    T::Describe(f);
};

template <class T> const TypeDescription& DescriptionOf();

namespace Detail {
void ReportDuplicateField(const std::string& type, const std::string& field);
/// `inner` (a number type) limited to [min, max]; made once per distinct range, kept for good.
const FieldType& RangedFieldType(const FieldType& inner, double min, double max);
/// Reads a JSON object into the described fields (`object` null: check only).
bool ReadDescribedObject(const TypeDescription& d, const std::string& typeName, const Json& in, void* object,
                         ReadContext& ctx);
Json WriteDescribedObject(const TypeDescription& d, const void* object, const WriteContext& ctx);
} // namespace Detail

template <class T> class Fields {
public:
    explicit Fields(TypeDescription& description) : _d(description) {}

    /// Takes in the fields of base B (when B has a Describe) and records B as the base.
    template <class B> Fields& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        _d.BaseId = TypeIdOf<B>();
        _d.BaseName = TypeName<B>::Qualified();
        if constexpr (Described<B>) {
            for (const FieldInfo& f : DescriptionOf<B>().Fields) {
                auto inner = f.Address;
                Add({f.Name, f.Type,
                     [inner](void* o) -> void* { return inner(static_cast<B*>(static_cast<T*>(o))); }});
            }
        }
        return *this;
    }

    template <class M, class C>
    requires std::is_base_of_v<C, T> Fields& Field(std::string name, M C::*member) {
        Add({std::move(name), &FieldTraits<M>::Type(),
             [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
        return *this;
    }

    /// A number field that must lie in [min, max]; anything else is refused at load with a message
    /// giving the range (counts that would make the game run out of memory, for one).
    template <class M, class C>
    requires(std::is_base_of_v<C, T> && std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) Fields&
        Field(std::string name, M C::*member, M min, M max) {
        Add({std::move(name), &Detail::RangedFieldType(FieldTraits<M>::Type(), double(min), double(max)),
             [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
        return *this;
    }

    /// A colour field: [r, g, b(, a)] in 0..1 or "#RRGGBB[AA]". (Colour and Vec4 are one C++ type.)
    template <class C>
    requires std::is_base_of_v<C, T> Fields& Color(std::string name, Platform::Color C::*member) {
        Add({std::move(name), &ColorFieldType(),
             [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); }});
        return *this;
    }

private:
    void Add(FieldInfo field) {
        std::string name = field.Name;
        if (!_d.Add(std::move(field))) Detail::ReportDuplicateField(TypeName<T>::Qualified(), name);
    }
    TypeDescription& _d;
};

/// The description of T from its static Describe, built on first use.
template <class T> const TypeDescription& DescriptionOf() {
    static_assert(Described<T>, "T has no static void Describe(Fields<T>&)");
    static const TypeDescription description = [] {
        TypeDescription d;
        Fields<T> f(d);
        T::Describe(f);
        return d;
    }();
    return description;
}

/// Plain structs with a Describe are JSON objects of their fields. Unknown keys are problems (or
/// skipped with ReadContext::IgnoreUnknownFields); missing keys keep the value they had.
template <class T>
requires(Described<T> && !std::is_base_of_v<Behaviour, T>) struct FieldTraits<T> {
    class Type_ final : public TypedFieldType<T> {
    public:
        FieldKind Kind() const override { return FieldKind::Struct; }
        std::string Name() const override { return TypeName<T>::Qualified(); }
        // The description is looked up at use, not at construction, so a struct may hold a list of
        // itself.
        bool ReadValue(const Json& in, T* value, ReadContext& ctx) const override {
            return Detail::ReadDescribedObject(DescriptionOf<T>(), Name(), in, value, ctx);
        }
        Json WriteValue(const T& value, const WriteContext& ctx) const override {
            return Detail::WriteDescribedObject(DescriptionOf<T>(), &value, ctx);
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

} // namespace Platform::Assets
