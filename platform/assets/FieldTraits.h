#pragma once
// Field support for the built-in kinds: integers, floats, bools, strings, enums (by name), vectors,
// rotations (euler degrees), colours, curves, lists and dictionaries keyed by string or enum.
//
// JSON forms: numbers; true/false; "text"; "EnumValueName"; [x, y, z]; a Vec4 also takes a colour
// "#RRGGBB[AA]"; a rotation [x, y, z] in degrees; a colour [r, g, b(, a)] in 0..1 or "#RRGGBB[AA]";
// a curve {"keys": [[t, v], [t, v, in, out], ...]} (a tangent may be "step"); a list [..]; a dictionary
// {"key": value, ...}.

#include "platform/assets/EnumNames.h"
#include "platform/assets/FieldType.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Platform::Assets {

namespace Detail {
bool ReadInteger(const Json& in, int64_t min, uint64_t max, int64_t& out, ReadContext& ctx);
bool ReadReal(const Json& in, double& out, ReadContext& ctx);
/// Reads an array of `count` numbers; with `allowHexColor` also "#RRGGBB[AA]" (then count is 4).
bool ReadFloats(const Json& in, float* out, int count, bool allowHexColor, ReadContext& ctx);
bool ReadInts(const Json& in, int* out, int count, ReadContext& ctx);
bool ReadColor(const Json& in, Color* out, ReadContext& ctx);
bool ReadQuat(const Json& in, Quat* out, ReadContext& ctx);
Json WriteQuat(const Quat& q);
bool ReadCurve(const Json& in, Math::AnimationCurve* out, ReadContext& ctx);
Json WriteCurve(const Math::AnimationCurve& curve);
bool ExpectObject(const Json& in, ReadContext& ctx);
bool ExpectArray(const Json& in, ReadContext& ctx);
} // namespace Detail

/// A FieldType whose C++ type is T, with the void pointers cast once here.
template <class T> class TypedFieldType : public FieldType {
public:
    bool Read(const Json& in, void* value, ReadContext& ctx) const final {
        return ReadValue(in, static_cast<T*>(value), ctx);
    }
    Json Write(const void* value, const WriteContext& ctx) const final {
        return WriteValue(*static_cast<const T*>(value), ctx);
    }

protected:
    virtual bool ReadValue(const Json& in, T* value, ReadContext& ctx) const = 0;
    virtual Json WriteValue(const T& value, const WriteContext& ctx) const = 0;
};

template <class T> const FieldType& FieldTypeOf() {
    return FieldTraits<T>::Type();
}

// Numbers ------------------------------------------------------------------------------------------

template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    class Type_ final : public TypedFieldType<T> {
    public:
        FieldKind Kind() const override {
            if constexpr (std::is_integral_v<T>) return FieldKind::Int;
            return sizeof(T) == sizeof(float) ? FieldKind::Float : FieldKind::Double;
        }
        std::string Name() const override { return std::is_integral_v<T> ? "integer" : "number"; }
        bool ReadValue(const Json& in, T* value, ReadContext& ctx) const override {
            if constexpr (std::is_integral_v<T>) {
                int64_t v = 0;
                if (!Detail::ReadInteger(in, int64_t(std::numeric_limits<T>::min()),
                                         uint64_t(std::numeric_limits<T>::max()), v, ctx))
                    return false;
                if (value) *value = T(v);
            } else {
                double v = 0;
                if (!Detail::ReadReal(in, v, ctx)) return false;
                if (value) *value = T(v);
            }
            return true;
        }
        Json WriteValue(const T& value, const WriteContext&) const override { return value; }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

template <> struct FieldTraits<bool> { static const FieldType& Type(); };

template <> struct FieldTraits<std::string> { static const FieldType& Type(); };

// Enums --------------------------------------------------------------------------------------------

template <NamedEnum E> struct FieldTraits<E> {
    class Type_ final : public TypedFieldType<E> {
    public:
        FieldKind Kind() const override { return FieldKind::Enum; }
        std::string Name() const override { return TypeName<E>::Qualified(); }
        bool ReadValue(const Json& in, E* value, ReadContext& ctx) const override {
            if (!in.is_string()) {
                ctx.Error("expected one of " + EnumNameList<E>() + ", got " + DescribeJson(in));
                return false;
            }
            auto parsed = ParseEnum<E>(in.get_ref<const std::string&>());
            if (!parsed) {
                ctx.Error("'" + in.get<std::string>() + "' is not a value of " + Name() +
                          " (expected one of " + EnumNameList<E>() + ")");
                return false;
            }
            if (value) *value = *parsed;
            return true;
        }
        Json WriteValue(const E& value, const WriteContext&) const override {
            auto name = EnumName(value);
            if (name.empty()) return Json(int64_t(value));
            return Json(std::string(name));
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

// Vectors, rotations, colours, curves ------------------------------------------------------------------

template <int N, class S>
requires(std::is_same_v<S, float> ||
         std::is_same_v<S, int>) struct FieldTraits<glm::vec<N, S, glm::defaultp>> {
    using V = glm::vec<N, S, glm::defaultp>;
    class Type_ final : public TypedFieldType<V> {
    public:
        FieldKind Kind() const override { return FieldKind::Vector; }
        std::string Name() const override {
            return (std::is_same_v<S, int> ? "ivec" : "vec") + std::to_string(N);
        }
        bool ReadValue(const Json& in, V* value, ReadContext& ctx) const override {
            S v[4] = {};
            bool ok;
            if constexpr (std::is_same_v<S, float>)
                ok = Detail::ReadFloats(in, v, N, N == 4, ctx);
            else
                ok = Detail::ReadInts(in, v, N, ctx);
            if (ok && value)
                for (int i = 0; i < N; ++i)
                    (*value)[i] = v[i];
            return ok;
        }
        Json WriteValue(const V& value, const WriteContext&) const override {
            Json out = Json::array();
            for (int i = 0; i < N; ++i)
                out.push_back(value[i]);
            return out;
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

template <> struct FieldTraits<Quat> { static const FieldType& Type(); };

/// Colour is an alias of Vec4, so colour fields are declared with Fields<T>::Color(); this is the
/// field type they get (0..1 components or "#RRGGBB[AA]").
const FieldType& ColorFieldType();

template <> struct FieldTraits<Math::AnimationCurve> { static const FieldType& Type(); };

// Lists and dictionaries -------------------------------------------------------------------------------

template <class T, class A>
requires(!std::is_same_v<T, bool>) struct FieldTraits<std::vector<T, A>> {
    using L = std::vector<T, A>;
    class Type_ final : public TypedFieldType<L> {
    public:
        FieldKind Kind() const override { return FieldKind::List; }
        std::string Name() const override { return "list of " + FieldTypeOf<T>().Name(); }
        bool ReadValue(const Json& in, L* value, ReadContext& ctx) const override {
            if (!Detail::ExpectArray(in, ctx)) return false;
            const FieldType& element = FieldTypeOf<T>();
            if (value) {
                value->clear();
                value->resize(in.size());
            }
            bool ok = true;
            for (size_t i = 0; i < in.size(); ++i) {
                ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
                ok = element.Read(in[i], value ? &(*value)[i] : nullptr, ctx) && ok;
            }
            return ok;
        }
        Json WriteValue(const L& value, const WriteContext& ctx) const override {
            Json out = Json::array();
            const FieldType& element = FieldTypeOf<T>();
            for (const T& v : value)
                out.push_back(element.Write(&v, ctx));
            return out;
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

namespace Detail {
template <class K> struct DictKey;
template <> struct DictKey<std::string> {
    static constexpr FieldKind Kind = FieldKind::Dictionary;
    static std::string Name() { return "string"; }
    static bool Parse(const std::string& text, std::string& out, ReadContext&) {
        out = text;
        return true;
    }
    static std::string Text(const std::string& key) { return key; }
};
template <NamedEnum E> struct DictKey<E> {
    static constexpr FieldKind Kind = FieldKind::EnumDictionary;
    static std::string Name() { return TypeName<E>::Qualified(); }
    static bool Parse(const std::string& text, E& out, ReadContext& ctx) {
        auto parsed = ParseEnum<E>(text);
        if (!parsed) {
            ctx.Error("key '" + text + "' is not a value of " + Name() + " (expected one of " +
                      EnumNameList<E>() + ")");
            return false;
        }
        out = *parsed;
        return true;
    }
    static std::string Text(E key) {
        auto name = EnumName(key);
        return name.empty() ? std::to_string(int64_t(key)) : std::string(name);
    }
};

template <class D> class DictionaryFieldType final : public TypedFieldType<D> {
    using K = typename D::key_type;
    using V = typename D::mapped_type;

public:
    FieldKind Kind() const override { return DictKey<K>::Kind; }
    std::string Name() const override {
        return "dictionary from " + DictKey<K>::Name() + " to " + FieldTypeOf<V>().Name();
    }
    bool ReadValue(const Json& in, D* value, ReadContext& ctx) const override {
        if (!ExpectObject(in, ctx)) return false;
        const FieldType& element = FieldTypeOf<V>();
        if (value) value->clear();
        bool ok = true;
        for (auto it = in.begin(); it != in.end(); ++it) {
            ReadContext::FieldScope scope(ctx, "[" + it.key() + "]");
            K key{};
            if (!DictKey<K>::Parse(it.key(), key, ctx)) {
                ok = false;
                continue;
            }
            if (value) {
                V v{};
                if (element.Read(it.value(), &v, ctx))
                    (*value)[key] = std::move(v);
                else
                    ok = false;
            } else {
                ok = element.Read(it.value(), nullptr, ctx) && ok;
            }
        }
        return ok;
    }
    Json WriteValue(const D& value, const WriteContext& ctx) const override {
        Json out = Json::object();
        const FieldType& element = FieldTypeOf<V>();
        for (auto& [k, v] : value)
            out[DictKey<K>::Text(k)] = element.Write(&v, ctx);
        return out;
    }
};
} // namespace Detail

template <class K, class V, class C, class A>
requires(std::is_same_v<K, std::string> || NamedEnum<K>) struct FieldTraits<std::map<K, V, C, A>> {
    static const FieldType& Type() {
        static const Detail::DictionaryFieldType<std::map<K, V, C, A>> type;
        return type;
    }
};

template <class K, class V, class H, class E, class A>
requires(std::is_same_v<K, std::string> ||
         NamedEnum<K>) struct FieldTraits<std::unordered_map<K, V, H, E, A>> {
    static const FieldType& Type() {
        static const Detail::DictionaryFieldType<std::unordered_map<K, V, H, E, A>> type;
        return type;
    }
};

} // namespace Platform::Assets
