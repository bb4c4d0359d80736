#pragma once
// A gentle, endless breathing scale for hints ("tap here"), on real time so it keeps going
// whatever the game's time scale.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"

namespace Ketch::UI {

class UIPulse : public Loomwork::Core::MBWithLog {
public:
    void OnActivate() override { _phase = 0.0f; }
    void OnTick() override;

    static void Describe(Platform::Assets::Fields<UIPulse>& f);

private:
    float _minScale = 0.9f;
    float _maxScale = 1.1f;
    float _period = 1.2f; // real seconds per breath
    float _phase = 0.0f;
};

} // namespace Ketch::UI
