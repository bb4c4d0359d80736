#pragma once
// How one C++ type is read from and written to content JSON. Every field of a component, config
// asset or plain struct has a FieldType; FieldTraits<T>::Type() gives the one for T (FieldTraits.h
// for the built-in kinds, Fields.h for structs, References.h for references).
//
// Reading has two modes. With a value pointer it writes the value; with a null pointer it only
// checks, which is how templates are validated at load without making any component. Problems go
// into the ReadContext, named by file, object path, component and field.

#include "platform/core/TypeName.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class SceneObject;
class Transform;
} // namespace Platform

namespace Platform::Assets {

using Json = nlohmann::json;

class ConfigAsset;
class ObjectTemplate;
struct TypeInfo;
class ReadContext;

enum class FieldKind {
    Int,
    Float,
    Double,
    Bool,
    String,
    Enum,
    Vector,
    Color,
    Quat,
    Curve,
    List,
    Dictionary,
    EnumDictionary,
    Struct,
    ObjectRef,
    AssetRef,
    TemplateRef,
};

const char* FieldKindName(FieldKind kind);

/// One problem found in content: where it is and what is wrong.
struct ContentProblem {
    std::string File;       // path under the content root, "templates/enemy.json"
    int Line = 0;           // 1-based, for JSON syntax errors only
    int Column = 0;         //
    std::string ObjectPath; // "Enemy/Body/Head", empty for files without objects
    std::string Component;  // qualified type name, empty when not inside a component
    std::string Field;      // "Target", "Levels[2]", "Sounds[Click].Volume"
    std::string Text;

    /// "templates/enemy.json: object 'Enemy/Body', component 'X', field 'Target': <text>".
    std::string Message() const;
};

/// Finds the assets and templates that references name. ContentLibrary implements it.
class IContentLoader {
public:
    virtual ~IContentLoader() = default;
    /// The config asset at `path` (under the content root), loaded once and cached. Null with a
    /// problem reported in `ctx` when it does not load.
    virtual std::shared_ptr<ConfigAsset> LoadConfigAsset(const std::string& path, ReadContext& ctx) = 0;
    virtual std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& path, ReadContext& ctx) = 0;
    /// An asset of a type with its own loader (audio clips, ...); null when none is registered.
    virtual std::shared_ptr<void> LoadOtherAsset(const std::string& path, TypeId type,
                                                 const std::string& typeName, ReadContext& ctx) = 0;
};

/// Resolves `{"ref": "Body/Head"}` paths of a template or scene.
class IRefResolver {
public:
    using ComponentFilter = bool (*)(const TypeInfo& component);
    virtual ~IRefResolver() = default;
    /// At load: whether `path` names one object of the tree and, with a filter, whether that object
    /// carries a component the filter accepts (`componentName` names it in messages). `why` says what
    /// is wrong when not.
    virtual bool Check(std::string_view path, ComponentFilter filter, std::string_view componentName,
                       std::string& why) const = 0;
    /// At instantiation: the object at `path`, or null.
    virtual SceneObject* Resolve(std::string_view path) const = 0;
};

/// Where values are read from and where problems go.
class ReadContext {
public:
    std::string File;
    std::string ObjectPath;
    std::string Component;
    std::vector<ContentProblem>* Problems = nullptr; // problems are only counted when null
    IContentLoader* Loader = nullptr;                // null: asset and template references fail
    const IRefResolver* Refs = nullptr;              // null: object references fail
    bool IgnoreUnknownFields = false;                // stored data may carry fields removed since
    size_t ErrorCount = 0;

    void Error(std::string text);
    /// The field path as shown in messages ("Levels[2].Target").
    std::string FieldPath() const;
    /// How many fields and list items deep the reader is; values nested deeper than kMaxDepth are
    /// refused.
    size_t Depth() const { return _fieldPath.size(); }
    static constexpr size_t kMaxDepth = 256;

    /// Names the current field while nested values are read.
    class FieldScope {
    public:
        FieldScope(ReadContext& ctx, std::string segment) : _ctx(ctx) {
            _ctx._fieldPath.push_back(std::move(segment));
        }
        ~FieldScope() { _ctx._fieldPath.pop_back(); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        ReadContext& _ctx;
    };

private:
    std::vector<std::string> _fieldPath; // "Levels", "[2]", "Target"
};

/// Writing references: object references become paths from `Root` (null: written as null).
struct WriteContext {
    const Transform* Root = nullptr;
};

class FieldType {
public:
    virtual ~FieldType() = default;
    virtual FieldKind Kind() const = 0;
    /// Readable name for messages: "int", "vec3", "list of float", "Ketch::Configs::CurveType".
    virtual std::string Name() const = 0;
    /// Reads `in` into `value` (a pointer to the C++ type), or only checks it when `value` is null.
    /// False with problems reported in `ctx`.
    virtual bool Read(const Json& in, void* value, ReadContext& ctx) const = 0;
    virtual Json Write(const void* value, const WriteContext& ctx) const = 0;
};

/// The JSON kind of a value for messages: "a string", "a number", "null", ...
std::string DescribeJson(const Json& value);

/// Field support for T. Specialised for the built-in kinds, for structs with a static
/// Describe(Fields<T>&), and for references; a type without support fails to compile here.
template <class T> struct FieldTraits {
    static_assert(sizeof(T) == 0,
                  "no field support for this type: give it a static void Describe(Fields<T>&) "
                  "or specialise Platform::Assets::FieldTraits<T>");
};

template <class T> class Fields;

} // namespace Platform::Assets
