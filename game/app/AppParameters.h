#pragma once
// The one start-up switch: whether the current level is loaded behind the main menu.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"

namespace Ketch::AppManagers {

class AppParameters : public Loomwork::Core::MBWithLog {
public:
    /// Copied from the authored value when the behaviour is created.
    static bool LoadLevelInMenu;

    void OnCreate() override { LoadLevelInMenu = _loadLevelInMenu; }

    static void Describe(Platform::Assets::Fields<AppParameters>& f) {
        f.Field("_loadLevelInMenu", &AppParameters::_loadLevelInMenu);
    }

private:
    bool _loadLevelInMenu = false;
};

} // namespace Ketch::AppManagers
