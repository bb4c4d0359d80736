#pragma once
// Logging base of the systems: adds messages about one entity, prefixed with the system's short
// name and the entity's scene object name, with that scene object as context.

#include "framework/core/MBWithLog.h"

namespace Platform {
class SceneObject;
}

namespace Loomwork::Core {

class MBSystemWithLog : public MBWithLog {
public:
    /// "<b>[" + short type name + ", " + the scene object's name + "]:</b> ".
    std::string GetPrefix(const Platform::SceneObject& sceneObject) const;
    using MBWithLog::GetPrefix;

    /// Messages about the entity that `component` (any behaviour of it) belongs to.
    void ELog(std::string_view message, const Platform::Behaviour& component) const {
        EWrite(Platform::LogLevel::Info, message, component);
    }
    void ELogWarning(std::string_view message, const Platform::Behaviour& component) const {
        EWrite(Platform::LogLevel::Warning, message, component);
    }
    void ELogError(std::string_view message, const Platform::Behaviour& component) const {
        EWrite(Platform::LogLevel::Error, message, component);
    }

protected:
    MBSystemWithLog() = default;

private:
    void EWrite(Platform::LogLevel level, std::string_view message,
                const Platform::Behaviour& component) const;
};

} // namespace Loomwork::Core
