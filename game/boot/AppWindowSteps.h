#pragma once
// Connects the start sequence's and the round flow's window steps (AppManagers::AppWindows) to the
// game's windows. Lives above both, so neither the flow nor the windows name the other's layer.

namespace Ketch::Boot {

void ConnectAppWindows();

} // namespace Ketch::Boot
