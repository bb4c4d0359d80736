#include "framework/core/MBWithLog.h"

#include "platform/core/SceneObject.h"

namespace Loomwork::Core {

std::string MBWithLog::GetPrefix() const {
    const std::string qualified = TypeQualifiedName();
    std::string prefix = "<b>[";
    prefix += Platform::ShortTypeName(qualified);
    prefix += "]:</b> ";
    return prefix;
}

void MBWithLog::WriteWithContext(Platform::LogLevel level, std::string_view text,
                                 const Platform::Object* context) {
    // A destroyed object (or none) cannot serve as context; the line still goes out.
    if (context && !context->IsAlive()) context = nullptr;
    try {
        Platform::Log::Write(level, text, context);
    } catch (...) {
        try {
            Platform::Log::Write(level, text, nullptr);
        } catch (...) {
        }
    }
}

void MBWithLog::Write(Platform::LogLevel level, std::string_view message) const {
    std::string text = GetPrefix();
    text += message;
    const Platform::Object* context = HasObject() && IsAlive() ? &Object() : nullptr;
    WriteWithContext(level, text, context);
}

} // namespace Loomwork::Core
