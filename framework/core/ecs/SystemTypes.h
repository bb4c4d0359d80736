#pragma once
// The system classes of the program (every class that derives through System<>), with what the
// automatic registration needs: the class attributes and a way to add one to a scene object.

#include "framework/core/ecs/SystemAttributes.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Loomwork::Core::ECS {

class BaseSystem;

class SystemTypes {
public:
    struct Entry {
        Platform::TypeId Type;
        const std::string* QualifiedName;
        const SystemAttributeLists& (*Attributes)();
        /// Adds a system of this type to the object; does nothing and returns null for abstract
        /// classes.
        BaseSystem* (*AddTo)(Platform::SceneObject& object);
    };

    static const std::vector<Entry>& All() { return Entries(); }

    template <class S> static bool List() {
        Entries().push_back(Entry{Platform::TypeIdOf<S>(), &Platform::TypeName<S>::Qualified(),
                                  &AttributesOf<S>, AdderOf<S>()});
        return true;
    }

private:
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    // Instantiated where S is complete (these bodies are not needed while S is being defined).
    template <class S> static const SystemAttributeLists& AttributesOf() { return S::ClassAttributes(); }
    template <class S> static BaseSystem* Add(Platform::SceneObject& object) {
        if constexpr (std::is_abstract_v<S> || !std::is_default_constructible_v<S>)
            return nullptr;
        else
            return &object.AddComponent<S>();
    }
    template <class S> static auto AdderOf() -> BaseSystem* (*)(Platform::SceneObject&) { return &Add<S>; }
};

} // namespace Loomwork::Core::ECS
