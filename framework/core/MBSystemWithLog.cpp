#include "framework/core/MBSystemWithLog.h"

#include "platform/core/SceneObject.h"

namespace Loomwork::Core {

std::string MBSystemWithLog::GetPrefix(const Platform::SceneObject& sceneObject) const {
    const std::string qualified = TypeQualifiedName();
    std::string prefix = "<b>[";
    prefix += Platform::ShortTypeName(qualified);
    prefix += ", ";
    prefix += sceneObject.Name();
    prefix += "]:</b> ";
    return prefix;
}

void MBSystemWithLog::EWrite(Platform::LogLevel level, std::string_view message,
                             const Platform::Behaviour& component) const {
    const Platform::SceneObject& object = component.Object();
    std::string text = GetPrefix(object);
    text += message;
    WriteWithContext(level, text, &object);
}

} // namespace Loomwork::Core
