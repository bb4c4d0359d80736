/*
 * Turns content JSON into C++ values and back: scalars, colours, rotations, curves, object
 * references and objects with described fields. A reader checks the JSON's shape first, reports a
 * mismatch to the ReadContext with the path of the current field, and returns false.
 * ReadDescribedObject drives nested reading: it looks up each key in a TypeDescription, opens a
 * FieldScope for it and hands the value to that field's FieldType, which may come back here for a
 * nested struct. Field types are shared function-local statics, except the ranged ones, which live
 * in a list guarded by a mutex.
 */
#include "platform/assets/FieldTraits.h"
#include "platform/assets/Fields.h"
#include "platform/assets/References.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace Platform::Assets {

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::Double:
        return "double";
    case FieldKind::Bool:
        return "bool";
    case FieldKind::String:
        return "string";
    case FieldKind::Enum:
        return "enum";
    case FieldKind::Vector:
        return "vector";
    case FieldKind::Color:
        return "colour";
    case FieldKind::Quat:
        return "rotation";
    case FieldKind::Curve:
        return "curve";
    case FieldKind::List:
        return "list";
    case FieldKind::Dictionary:
        return "dictionary";
    case FieldKind::EnumDictionary:
        return "enum dictionary";
    case FieldKind::Struct:
        return "struct";
    case FieldKind::ObjectRef:
        return "object reference";
    case FieldKind::AssetRef:
        return "asset reference";
    case FieldKind::TemplateRef:
        return "template reference";
    }
    // Reached only for a value outside the enumerators, such as a bad cast.
    return "?";
}

std::string ContentProblem::Message() const {
    std::string out = File;
    if (Line > 0) out += ":" + std::to_string(Line) + ":" + std::to_string(Column);
    std::string where;
    auto part = [&](const char* label, const std::string& value) {
        if (value.empty()) return;
        if (!where.empty()) where += ", ";
        where += std::string(label) + " '" + value + "'";
    };
    part("object", ObjectPath);
    part("component", Component);
    part("field", Field);
    if (!where.empty()) out += out.empty() ? where : ": " + where;
    out += out.empty() ? Text : ": " + Text;
    return out;
}

// The count goes up even without a Problems list, so a caller can detect failure through
// ErrorCount alone. File, object, component and field path are copied now, because the scopes that
// name the field are gone by the time the problem is shown.
void ReadContext::Error(std::string text) {
    ++ErrorCount;
    if (!Problems) return;
    ContentProblem p;
    p.File = File;
    p.ObjectPath = ObjectPath;
    p.Component = Component;
    p.Field = FieldPath();
    p.Text = std::move(text);
    Problems->push_back(std::move(p));
}

std::string ReadContext::FieldPath() const {
    std::string out;
    for (auto& s : _fieldPath) {
        // An index segment attaches directly and a name gets a dot: "Levels", "[2]", "Target" give
        // "Levels[2].Target". A segment like "keys[3]" starts with a letter, so it gets the dot
        // too.
        if (!out.empty() && !s.empty() && s[0] != '[') out += '.';
        out += s;
    }
    return out;
}

// Booleans, strings and numbers are shown by value, a list only by its length and an object only
// by its kind, so a large container doesn't flood the message.
std::string DescribeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
        return "the string \"" + value.get<std::string>() + "\"";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "the number " + value.dump();
    case Json::value_t::array:
        return "a list of " + std::to_string(value.size());
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// Built-in readers ---------------------------------------------------------------------------------

namespace Detail {

// The bounds have different types so that one function covers signed ranges and the full uint64_t
// range. Non-negative numbers parsed from text take the unsigned branch, which compares with max
// only, so min is expected to be zero or below. A number with a fraction part is refused, even
// 2.0.
bool ReadInteger(const Json& in, int64_t min, uint64_t max, int64_t& out, ReadContext& ctx) {
    // Must come before the is_number_integer test, which is also true for unsigned values; there,
    // one above the int64_t maximum would turn negative before the range check.
    if (in.is_number_unsigned()) {
        uint64_t v = in.get<uint64_t>();
        if (v > max) {
            ctx.Error(in.dump() + " is out of range (" + std::to_string(min) + ".." + std::to_string(max) +
                      ")");
            return false;
        }
        // A value above the int64_t maximum keeps its bits and comes out negative; a caller
        // reading uint64_t gets it back by casting.
        out = int64_t(v);
        return true;
    }
    if (in.is_number_integer()) {
        int64_t v = in.get<int64_t>();
        // The v > 0 guard keeps negatives out of the unsigned comparison. With a range of
        // -128..127, -5 cast to uint64_t would be a huge number and be refused.
        if (v < min || (v > 0 && uint64_t(v) > max)) {
            ctx.Error(in.dump() + " is out of range (" + std::to_string(min) + ".." + std::to_string(max) +
                      ")");
            return false;
        }
        out = v;
        return true;
    }
    ctx.Error("expected an integer, got " + DescribeJson(in));
    return false;
}

// Integers are accepted as well as fractions. `out` is required, and may already be overwritten
// when this returns false for a non-finite number.
bool ReadReal(const Json& in, double& out, ReadContext& ctx) {
    if (!in.is_number()) {
        ctx.Error("expected a number, got " + DescribeJson(in));
        return false;
    }
    out = in.get<double>();
    if (!std::isfinite(out)) {
        ctx.Error("expected a finite number");
        return false;
    }
    return true;
}

namespace {
// The value 0 to 15 of a hex digit in either case, or -1 for another character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts "#RRGGBB" and "#RRGGBBAA" and writes four floats in either case, so `out` needs room for
// four. It reports nothing itself, and a bad digit part way leaves earlier components written.
bool ParseHexColor(const std::string& text, float* out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Opaque unless the text has a fourth pair, which then overwrites this.
    out[3] = 1.0f;
    // Takes two digits per component: "#FF8000" gives 255/255 = 1, 128/255 = about 0.502 and 0,
    // with alpha left at 1. The length check above guarantees that text[i + 1] exists.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[c] = float(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// `out` must hold maxCount floats. Items the list doesn't have are left as the caller set them,
// which is how ReadColor gets its default alpha. `what` names the expected value in messages.
bool ReadNumberArray(const Json& in, float* out, size_t minCount, size_t maxCount, const char* what,
                     ReadContext& ctx) {
    if (!in.is_array() || in.size() < minCount || in.size() > maxCount) {
        std::string count = minCount == maxCount
                                ? std::to_string(minCount)
                                : std::to_string(minCount) + " or " + std::to_string(maxCount);
        ctx.Error(std::string("expected ") + what + " (a list of " + count + " numbers), got " +
                  DescribeJson(in));
        return false;
    }
    for (size_t i = 0; i < in.size(); ++i) {
        if (!in[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ", but item " + std::to_string(i) + " is " +
                      DescribeJson(in[i]));
            return false;
        }
        out[i] = in[i].get<float>();
        // Tested after narrowing to float: 1e39 is finite as a double but becomes infinity here
        // and is refused.
        if (!std::isfinite(out[i])) {
            ctx.Error(std::string("expected ") + what + " of finite numbers");
            return false;
        }
    }
    return true;
}
} // namespace

// With allowHexColor, `out` needs room for four floats whatever `count` is, because the hex form
// also writes alpha. The list form must have exactly `count` numbers.
bool ReadFloats(const Json& in, float* out, int count, bool allowHexColor, ReadContext& ctx) {
    if (allowHexColor && in.is_string()) {
        if (ParseHexColor(in.get<std::string>(), out)) return true;
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(in));
        return false;
    }
    std::string what = "a vec" + std::to_string(count);
    return ReadNumberArray(in, out, size_t(count), size_t(count), what.c_str(), ctx);
}

// Items are written as they are read, so a bad third item leaves the first two changed.
bool ReadInts(const Json& in, int* out, int count, ReadContext& ctx) {
    if (!in.is_array() || in.size() != size_t(count)) {
        ctx.Error("expected an ivec" + std::to_string(count) + " (a list of " + std::to_string(count) +
                  " integers), got " + DescribeJson(in));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int64_t v = 0;
        // Adds the index to the field path, so an error in the second item of "Size" is reported
        // at "Size[1]".
        ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        if (!ReadInteger(in[size_t(i)], std::numeric_limits<int>::min(),
                         uint64_t(std::numeric_limits<int>::max()), v, ctx))
            return false;
        out[i] = int(v);
    }
    return true;
}

// Reads into a local first, so a refused colour leaves `out` untouched, and a null `out` gets the
// same checks.
bool ReadColor(const Json& in, Color* out, ReadContext& ctx) {
    float c[4] = {0, 0, 0, 1};
    if (in.is_string()) {
        if (!ParseHexColor(in.get<std::string>(), c)) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + DescribeJson(in));
            return false;
        }
    } else {
        if (!ReadNumberArray(in, c, 3, 4, "a colour [r, g, b, a]", ctx)) return false;
        // Only the list form needs this check, since a pair of hex digits divided by 255 can't
        // leave 0..1. For a three-item list c[3] is still its initial 1 and passes.
        for (float v : c)
            if (v < 0.0f || v > 1.0f) {
                ctx.Error("colour components must be within 0..1, got " + in.dump());
                return false;
            }
    }
    if (out) *out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool ReadQuat(const Json& in, Quat* out, ReadContext& ctx) {
    float e[3] = {};
    if (!ReadNumberArray(in, e, 3, 3, "a rotation (euler degrees [x, y, z])", ctx)) return false;
    // The file holds degrees and glm's Euler constructor takes radians, so the conversion has to
    // happen here; WriteQuat does the reverse.
    if (out) *out = Quat(glm::radians(Vec3(e[0], e[1], e[2])));
    return true;
}

// Several Euler triples can describe one rotation, so the angles written may differ from those in
// the file that was read while still meaning the same orientation.
Json WriteQuat(const Quat& q) {
    Vec3 e = glm::degrees(glm::eulerAngles(q));
    return Json::array({e.x, e.y, e.z});
}

namespace {
/// A tangent is a number, or "step" for an infinite one (the value holds until the next key).
bool ReadTangent(const Json& in, float& out, ReadContext& ctx) {
    if (in.is_string() && in.get<std::string>() == "step") {
        out = std::numeric_limits<float>::infinity();
        return true;
    }
    double v = 0;
    // Non-numbers skip ReadReal, which would report its own error; the branch below then gives the
    // single message that also mentions "step".
    if (!in.is_number() || !ReadReal(in, v, ctx)) {
        if (!in.is_number()) ctx.Error("expected a tangent (a number or \"step\"), got " + DescribeJson(in));
        return false;
    }
    out = float(v);
    return true;
}

// JSON has no infinity, so a non-finite tangent is written as "step", which ReadTangent turns back
// into positive infinity.
Json WriteTangent(float t) {
    return std::isfinite(t) ? Json(t) : Json("step");
}
} // namespace

// Builds the curve in a local and moves it to `out` only after the last key has passed, so a bad
// key leaves the old curve whole. An empty key list is accepted and gives a curve without keys.
bool ReadCurve(const Json& in, Math::AnimationCurve* out, ReadContext& ctx) {
    // The size test refuses extra members beside "keys", which would otherwise be dropped
    // silently.
    if (!in.is_object() || !in.contains("keys") || in.size() != 1) {
        ctx.Error("expected a curve {\"keys\": [[time, value], ...]}, got " + DescribeJson(in));
        return false;
    }
    const Json& keys = in["keys"];
    if (!ExpectArray(keys, ctx)) return false;
    Math::AnimationCurve curve;
    for (size_t i = 0; i < keys.size(); ++i) {
        ReadContext::FieldScope scope(ctx, "keys[" + std::to_string(i) + "]");
        const Json& key = keys[i];
        if (!key.is_array() || (key.size() != 2 && key.size() != 4)) {
            ctx.Error("expected a key [time, value] or [time, value, inTangent, outTangent], got " +
                      DescribeJson(key));
            return false;
        }
        float tv[2] = {};
        // Time and value are copied into a two-item list so that the shared reader can check them;
        // a tangent may be the word "step", so those are read separately.
        if (!ReadNumberArray(Json::array({key[0], key[1]}), tv, 2, 2, "a key's time and value", ctx))
            return false;
        // Tangents default to zero, which is what a two-item key means.
        Math::Keyframe k{tv[0], tv[1], 0.0f, 0.0f};
        if (key.size() == 4 &&
            (!ReadTangent(key[2], k.InTangent, ctx) || !ReadTangent(key[3], k.OutTangent, ctx)))
            return false;
        // Equal times are allowed and decreasing ones are not: 0, 1, 1, 2 passes, while 0, 2, 1
        // stops at the third key.
        if (!curve.Keys.empty() && k.Time < curve.Keys.back().Time) {
            ctx.Error("key times must not decrease");
            return false;
        }
        curve.Keys.push_back(k);
    }
    if (out) *out = std::move(curve);
    return true;
}

Json WriteCurve(const Math::AnimationCurve& curve) {
    Json keys = Json::array();
    for (auto& k : curve.Keys) {
        // Two zero tangents are what the reader assumes for a short key, so leaving them out loses
        // nothing. A key with only one non-zero tangent is written with both.
        if (k.InTangent == 0.0f && k.OutTangent == 0.0f)
            keys.push_back(Json::array({k.Time, k.Value}));
        else
            keys.push_back(
                Json::array({k.Time, k.Value, WriteTangent(k.InTangent), WriteTangent(k.OutTangent)}));
    }
    return Json{{"keys", keys}};
}

bool ExpectObject(const Json& in, ReadContext& ctx) {
    if (in.is_object()) return true;
    ctx.Error("expected an object, got " + DescribeJson(in));
    return false;
}

bool ExpectArray(const Json& in, ReadContext& ctx) {
    if (in.is_array()) return true;
    ctx.Error("expected a list, got " + DescribeJson(in));
    return false;
}

} // namespace Detail

namespace {

class BoolType final : public TypedFieldType<bool> {
public:
    FieldKind Kind() const override { return FieldKind::Bool; }
    std::string Name() const override { return "bool"; }
    // Only JSON true and false count; 0, 1 and "true" are refused.
    bool ReadValue(const Json& in, bool* value, ReadContext& ctx) const override {
        if (!in.is_boolean()) {
            ctx.Error("expected true or false, got " + DescribeJson(in));
            return false;
        }
        if (value) *value = in.get<bool>();
        return true;
    }
    Json WriteValue(const bool& value, const WriteContext&) const override { return value; }
};

class StringType final : public TypedFieldType<std::string> {
public:
    FieldKind Kind() const override { return FieldKind::String; }
    std::string Name() const override { return "string"; }
    // Numbers and booleans are not converted to text, so 5 must be written as "5".
    bool ReadValue(const Json& in, std::string* value, ReadContext& ctx) const override {
        if (!in.is_string()) {
            ctx.Error("expected a string, got " + DescribeJson(in));
            return false;
        }
        if (value) *value = in.get<std::string>();
        return true;
    }
    Json WriteValue(const std::string& value, const WriteContext&) const override { return value; }
};

class QuatType final : public TypedFieldType<Quat> {
public:
    FieldKind Kind() const override { return FieldKind::Quat; }
    std::string Name() const override { return "rotation"; }
    bool ReadValue(const Json& in, Quat* value, ReadContext& ctx) const override {
        return Detail::ReadQuat(in, value, ctx);
    }
    Json WriteValue(const Quat& value, const WriteContext&) const override {
        return Detail::WriteQuat(value);
    }
};

class ColorType final : public TypedFieldType<Color> {
public:
    FieldKind Kind() const override { return FieldKind::Color; }
    std::string Name() const override { return "colour"; }
    bool ReadValue(const Json& in, Color* value, ReadContext& ctx) const override {
        return Detail::ReadColor(in, value, ctx);
    }
    Json WriteValue(const Color& value, const WriteContext&) const override {
        // Writes four numbers whichever form was read, so a hex colour comes back as a list.
        return Json::array({value.r, value.g, value.b, value.a});
    }
};

class CurveType final : public TypedFieldType<Math::AnimationCurve> {
public:
    FieldKind Kind() const override { return FieldKind::Curve; }
    std::string Name() const override { return "curve"; }
    bool ReadValue(const Json& in, Math::AnimationCurve* value, ReadContext& ctx) const override {
        return Detail::ReadCurve(in, value, ctx);
    }
    Json WriteValue(const Math::AnimationCurve& value, const WriteContext&) const override {
        return Detail::WriteCurve(value);
    }
};

} // namespace

// One instance per kind, built on first use and kept until the program ends, so descriptions can
// hold plain pointers to it. RangedFieldType also relies on the address staying the same, as it
// compares inner types by address.
const FieldType& FieldTraits<bool>::Type() {
    static const BoolType type;
    return type;
}
const FieldType& FieldTraits<std::string>::Type() {
    static const StringType type;
    return type;
}
const FieldType& FieldTraits<Quat>::Type() {
    static const QuatType type;
    return type;
}
const FieldType& FieldTraits<Math::AnimationCurve>::Type() {
    static const CurveType type;
    return type;
}
const FieldType& ColorFieldType() {
    static const ColorType type;
    return type;
}

// Described objects ------------------------------------------------------------------------------------

bool TypeDescription::Add(FieldInfo field) {
    if (Find(field.Name)) return false;
    Fields.push_back(std::move(field));
    return true;
}

namespace Detail {

// Goes to the log because descriptions are built without a ReadContext to report into.
void ReportDuplicateField(const std::string& type, const std::string& field) {
    Log::Error("Type " + type + " describes the field '" + field + "' twice; the first one is kept");
}

// Goes through the keys in the JSON, not the described fields, so a field missing from the JSON is
// never touched. It carries on after a bad field to report the others too, which means that on
// false `object` may already hold the fields that did read.
bool ReadDescribedObject(const TypeDescription& d, const std::string& typeName, const Json& in, void* object,
                         ReadContext& ctx) {
    if (!ExpectObject(in, ctx)) return false;
    // A struct may hold a list of itself; a bound on the nesting keeps a runaway file off the stack.
    if (ctx.Depth() > ReadContext::kMaxDepth) {
        ctx.Error("values are nested more than " + std::to_string(ReadContext::kMaxDepth) + " deep");
        return false;
    }
    bool ok = true;
    for (auto it = in.begin(); it != in.end(); ++it) {
        const FieldInfo* f = d.Find(it.key());
        // Opened before the unknown-key check so that the error's field path names the offending
        // key.
        ReadContext::FieldScope scope(ctx, it.key());
        if (!f) {
            if (ctx.IgnoreUnknownFields) continue;
            ctx.Error(typeName + " has no such field");
            ok = false;
            continue;
        }
        // Read stands before `&& ok` on purpose: the other way round, the first failure would
        // short-circuit the remaining reads and hide their problems. The null address passes
        // check-only mode down to nested values.
        ok = f->Type->Read(it.value(), object ? f->Address(object) : nullptr, ctx) && ok;
    }
    return ok;
}

// Writes all described fields, including those still at their defaults. The const_cast is there
// because Address takes a plain void*; the field is then only passed on as const.
Json WriteDescribedObject(const TypeDescription& d, const void* object, const WriteContext& ctx) {
    Json out = Json::object();
    for (const FieldInfo& f : d.Fields)
        out[f.Name] = f.Type->Write(f.Address(const_cast<void*>(object)), ctx);
    return out;
}

// References -------------------------------------------------------------------------------------------

bool ReadPathObject(const Json& in, const char* key, std::string& path, ReadContext& ctx) {
    if (!in.is_object() || in.size() != 1 || !in.contains(key) || !in[key].is_string()) {
        ctx.Error(std::string("expected {\"") + key + "\": \"...\"} or null, got " +
                  (in.is_object() ? in.dump() : DescribeJson(in)));
        return false;
    }
    path = in[key].get<std::string>();
    return true;
}

// Collects names from the object up to the root, then joins them in reverse: Head under Body under
// the root gives "Body/Head". The root's own name is left out, so the root itself gives an empty
// path. Returns false with `path` unchanged when `root` is not the object or one of its ancestors.
bool PathFromRoot(const Transform& root, const SceneObject& object, std::string& path) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (t == &root) {
            path.clear();
            for (auto it = names.rbegin(); it != names.rend(); ++it) {
                if (!path.empty()) path += '/';
                path += **it;
            }
            return true;
        }
        names.push_back(&t->Object().Name());
    }
    return false;
}

// The load-time half of object references: it asks the resolver whether the path is valid, without
// needing an instance. ResolveObjectRef does the lookup at instantiation.
bool CheckObjectRef(const std::string& path, IRefResolver::ComponentFilter filter,
                    std::string_view componentName, ReadContext& ctx) {
    if (!ctx.Refs) {
        ctx.Error("object references are only allowed inside templates and scenes");
        return false;
    }
    std::string why;
    if (ctx.Refs->Check(path, filter, componentName, why)) return true;
    ctx.Error(why);
    return false;
}

// Reports the problem itself before returning null, so the caller need not add another.
SceneObject* ResolveObjectRef(const std::string& path, ReadContext& ctx) {
    if (!ctx.Refs) {
        ctx.Error("object references are only allowed inside templates and scenes");
        return nullptr;
    }
    SceneObject* o = ctx.Refs->Resolve(path);
    if (!o) ctx.Error("dangling reference '" + path + "': no such object in this copy");
    return o;
}

} // namespace Detail

namespace Detail {
namespace {
// Wraps a number type with a range check and passes on its Kind and Name, so to users of the field
// it still looks like a plain number. The inner type is held by reference and must outlive this
// one.
class RangedType final : public FieldType {
public:
    RangedType(const FieldType& inner, double min, double max) : Inner(inner), Min(min), Max(max) {}
    FieldKind Kind() const override { return Inner.Kind(); }
    std::string Name() const override { return Inner.Name(); }
    bool Read(const Json& in, void* value, ReadContext& ctx) const override {
        // A check-only pass first: it makes sure the JSON is a number, which get<double> needs,
        // and lets the range be tested before anything is written. An out-of-range number thus
        // leaves the field as it was.
        if (!Inner.Read(in, nullptr, ctx)) return false;
        const double v = in.get<double>();
        if (v < Min || v > Max) {
            ctx.Error("expected " + Number(Min) + ".." + Number(Max) + ", got " + Number(v));
            return false;
        }
        return Inner.Read(in, value, ctx);
    }
    Json Write(const void* value, const WriteContext& ctx) const override { return Inner.Write(value, ctx); }

    const FieldType& Inner;
    const double Min, Max;

private:
    static std::string Number(double v) {
        // Whole values are printed as integers, so a limit of 5.0 appears as "5" and one of 0.5
        // stays "0.5".
        Json j = v == double(int64_t(v)) ? Json(int64_t(v)) : Json(v);
        return j.dump();
    }
};
} // namespace

// Returns the same object for the same inner type and limits, so fields with equal ranges share
// one. Entries are never removed, because descriptions keep pointers to them.
const FieldType& RangedFieldType(const FieldType& inner, double min, double max) {
    static std::mutex mutex;
    // Held through unique_ptr so that growth of the vector moves only the pointers; references
    // returned earlier stay valid.
    static std::vector<std::unique_ptr<RangedType>> made;
    // Descriptions of different types may be built on several threads at once, and both the search
    // and the insertion need the lock.
    std::lock_guard lock(mutex);
    for (auto& r : made)
        if (&r->Inner == &inner && r->Min == min && r->Max == max) return *r;
    made.push_back(std::make_unique<RangedType>(inner, min, max));
    return *made.back();
}
} // namespace Detail

} // namespace Platform::Assets
