#pragma once
// References in content, and their field support:
//   Ref<T>          {"ref": "Body/Head"}                 an object inside the same template or scene
//                                                        (T = SceneObject, or a behaviour on it)
//   AssetRef<T>     {"asset": "configs/core.json"}       a config asset (or an asset with a loader)
//   TemplateRef<R>  {"template": "templates/bullet.json"} an object template; with R, its root must
//                                                        carry an R
// null leaves a reference empty. Asset and template paths are under the content root.

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/FieldTraits.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Platform::Assets {

/// A shared, cached asset named by its path under the content root.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<T> asset) : _path(std::move(path)), _asset(std::move(asset)) {}

    T* Get() const { return _asset.get(); }
    T* operator->() const { return _asset.get(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return _asset != nullptr; }
    const std::string& Path() const { return _path; }
    const std::shared_ptr<T>& Shared() const { return _asset; }
    void Reset() {
        _path.clear();
        _asset.reset();
    }

private:
    std::string _path;
    std::shared_ptr<T> _asset;
};

/// An object template; with Root set, one whose root carries a Root component.
template <class Root = void> class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string path, std::shared_ptr<const ObjectTemplate> t)
        : _path(std::move(path)), _template(std::move(t)) {}
    template <class Other>
    requires(!std::is_same_v<Other, Root> && std::is_void_v<Root>)
        TemplateRef(const TemplateRef<Other>& other)
        : _path(other.Path()), _template(other.Shared()) {}

    const ObjectTemplate* Get() const { return _template.get(); }
    const ObjectTemplate* operator->() const { return _template.get(); }
    const ObjectTemplate& operator*() const { return *_template; }
    explicit operator bool() const { return _template != nullptr; }
    const std::string& Path() const { return _path; }
    const std::shared_ptr<const ObjectTemplate>& Shared() const { return _template; }
    void Reset() {
        _path.clear();
        _template.reset();
    }

private:
    std::string _path;
    std::shared_ptr<const ObjectTemplate> _template;
};

namespace Detail {
/// Reads {"<key>": "<path>"}; false (problem reported) for anything else.
bool ReadPathObject(const Json& in, const char* key, std::string& path, ReadContext& ctx);
/// The path of `object` from `root` ("" for the root); false when it is not under root.
bool PathFromRoot(const Transform& root, const SceneObject& object, std::string& path);
bool CheckObjectRef(const std::string& path, IRefResolver::ComponentFilter filter,
                    std::string_view componentName, ReadContext& ctx);
SceneObject* ResolveObjectRef(const std::string& path, ReadContext& ctx);
} // namespace Detail

template <class T>
requires(std::is_same_v<T, SceneObject> || std::is_base_of_v<Behaviour, T>) struct FieldTraits<Ref<T>> {
    class Type_ final : public TypedFieldType<Ref<T>> {
    public:
        FieldKind Kind() const override { return FieldKind::ObjectRef; }
        std::string Name() const override {
            if constexpr (std::is_same_v<T, SceneObject>)
                return "reference to an object";
            else
                return "reference to a " + TypeName<T>::Qualified();
        }
        bool ReadValue(const Json& in, Ref<T>* value, ReadContext& ctx) const override {
            if (in.is_null()) {
                if (value) value->Reset();
                return true;
            }
            std::string path;
            if (!Detail::ReadPathObject(in, "ref", path, ctx)) return false;
            if (!value) {
                if constexpr (std::is_same_v<T, SceneObject>)
                    return Detail::CheckObjectRef(path, nullptr, {}, ctx);
                else
                    return Detail::CheckObjectRef(
                        path, [](const TypeInfo& type) { return type.template IsA<T>(); },
                        TypeName<T>::Qualified(), ctx);
            }
            SceneObject* object = Detail::ResolveObjectRef(path, ctx);
            if (!object) return false;
            if constexpr (std::is_same_v<T, SceneObject>) {
                *value = Ref<T>(object);
            } else {
                T* component = object->GetComponent<T>();
                if (!component) {
                    ctx.Error("object '" + path + "' has no " + TypeName<T>::Qualified());
                    return false;
                }
                *value = Ref<T>(component);
            }
            // Whatever the check allowed must also hold in the copy: an empty reference here would
            // pass unnoticed until the game needs it.
            if (!*value) {
                ctx.Error("reference '" + path + "' came out empty in this copy");
                return false;
            }
            return true;
        }
        Json WriteValue(const Ref<T>& value, const WriteContext& ctx) const override {
            T* target = value.Get();
            if (!target || !ctx.Root) return nullptr;
            const SceneObject* object;
            if constexpr (std::is_same_v<T, SceneObject>)
                object = target;
            else
                object = &target->Object();
            std::string path;
            if (!Detail::PathFromRoot(*ctx.Root, *object, path)) return nullptr;
            return Json{{"ref", path}};
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

template <class T> struct FieldTraits<AssetRef<T>> {
    class Type_ final : public TypedFieldType<AssetRef<T>> {
    public:
        FieldKind Kind() const override { return FieldKind::AssetRef; }
        std::string Name() const override { return "asset of type " + TypeName<T>::Qualified(); }
        bool ReadValue(const Json& in, AssetRef<T>* value, ReadContext& ctx) const override {
            if (in.is_null()) {
                if (value) value->Reset();
                return true;
            }
            std::string path;
            if (!Detail::ReadPathObject(in, "asset", path, ctx)) return false;
            if (!ctx.Loader) {
                ctx.Error("asset references cannot be read here");
                return false;
            }
            std::shared_ptr<T> asset;
            if constexpr (std::is_base_of_v<ConfigAsset, T>) {
                std::shared_ptr<ConfigAsset> loaded = ctx.Loader->LoadConfigAsset(path, ctx);
                if (!loaded) return false;
                asset = std::dynamic_pointer_cast<T>(loaded);
                if (!asset) {
                    const ConfigAsset& actual = *loaded;
                    ctx.Error("asset '" + path + "' is a " + QualifiedTypeName(typeid(actual)) + ", not a " +
                              TypeName<T>::Qualified());
                    return false;
                }
            } else {
                std::shared_ptr<void> loaded =
                    ctx.Loader->LoadOtherAsset(path, TypeIdOf<T>(), TypeName<T>::Qualified(), ctx);
                if (!loaded) return false;
                asset = std::static_pointer_cast<T>(loaded);
            }
            if (value) *value = AssetRef<T>(path, std::move(asset));
            return true;
        }
        Json WriteValue(const AssetRef<T>& value, const WriteContext&) const override {
            if (!value) return nullptr;
            return Json{{"asset", value.Path()}};
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

template <class Root> struct FieldTraits<TemplateRef<Root>> {
    class Type_ final : public TypedFieldType<TemplateRef<Root>> {
    public:
        FieldKind Kind() const override { return FieldKind::TemplateRef; }
        std::string Name() const override {
            if constexpr (std::is_void_v<Root>)
                return "template";
            else
                return "template with a " + TypeName<Root>::Qualified();
        }
        bool ReadValue(const Json& in, TemplateRef<Root>* value, ReadContext& ctx) const override {
            if (in.is_null()) {
                if (value) value->Reset();
                return true;
            }
            std::string path;
            if (!Detail::ReadPathObject(in, "template", path, ctx)) return false;
            if (!ctx.Loader) {
                ctx.Error("template references cannot be read here");
                return false;
            }
            std::shared_ptr<const ObjectTemplate> loaded = ctx.Loader->LoadTemplate(path, ctx);
            if (!loaded) return false;
            if constexpr (!std::is_void_v<Root>) {
                if (!loaded->template RootHas<Root>()) {
                    ctx.Error("template '" + path + "' has no " + TypeName<Root>::Qualified() +
                              " on its root");
                    return false;
                }
            }
            if (value) *value = TemplateRef<Root>(path, std::move(loaded));
            return true;
        }
        Json WriteValue(const TemplateRef<Root>& value, const WriteContext&) const override {
            if (!value) return nullptr;
            return Json{{"template", value.Path()}};
        }
    };
    static const FieldType& Type() {
        static const Type_ type;
        return type;
    }
};

} // namespace Platform::Assets
