#pragma once
// The engine's audio service: owns the backend and advances it once per frame on real time.

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

#include <memory>

namespace Platform::Audio {

class AudioSystem final : public EngineSystem {
public:
    /// Registers as the engine's service and module. Without a backend, uses the null one.
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    /// OpenAL when a device opens (a null device is chosen by ALSOFT_DRIVERS=null), else null.
    static std::unique_ptr<AudioBackend> DefaultBackend(bool headless);

    AudioBackend& Backend() { return *_backend; }
    void OnEndFrame() override;

private:
    Engine& _engine;
    std::unique_ptr<AudioBackend> _backend;
};

} // namespace Platform::Audio
