#include "game/app/MGame.h"
// Placeholder bodies so the game links while the real implementation is written.

namespace Ketch::AppManagers {

Platform::Tasks::Task<> MGame::LaunchRound() {
    return Platform::Tasks::CompletedTask();
}
Platform::Tasks::Task<> MGame::EndRound(bool) {
    return Platform::Tasks::CompletedTask();
}
void MGame::BindWin() {}
void MGame::BindLose() {}
Platform::Tasks::Task<> MGame::ManagerInitialization() {
    return Platform::Tasks::CompletedTask();
}
Platform::Tasks::Task<> OnGameplayStartOperation::Run() {
    return Platform::Tasks::CompletedTask();
}
Platform::Tasks::Task<> OnGameplayFinishOperation::Run(bool) {
    return Platform::Tasks::CompletedTask();
}
Platform::Tasks::Task<> OnPlayerWinOperation::Run() {
    return Platform::Tasks::CompletedTask();
}
Platform::Tasks::Task<> OnPlayerDeathOperation::Run() {
    return Platform::Tasks::CompletedTask();
}

} // namespace Ketch::AppManagers
