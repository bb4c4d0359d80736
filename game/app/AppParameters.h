#pragma once
// Start-up switches: whether the current level is loaded behind the main menu, and a level named
// on the command line.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"

#include <string>

namespace Ketch::AppManagers {

class AppParameters : public Loomwork::Core::MBWithLog {
public:
    /// Copied from the authored value when the behaviour is created.
    static bool LoadLevelInMenu;
    /// A level named on the command line, played every round instead of the level choice (empty: none).
    static std::string StartLevel;

    void OnCreate() override { LoadLevelInMenu = _loadLevelInMenu; }

    static void Describe(Platform::Assets::Fields<AppParameters>& f) {
        f.Field("_loadLevelInMenu", &AppParameters::_loadLevelInMenu);
    }

private:
    bool _loadLevelInMenu = false;
};

} // namespace Ketch::AppManagers
