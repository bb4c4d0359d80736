#pragma once
// Tells whether the device can reach the internet by fetching a well-known public page: a request
// that completes without an error counts as connected. Re-checks every 10 seconds, sooner after a
// failure, and at once when UpdateConnectionStatus is executed. Checks count game time.

#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"
#include "platform/net/WebRequest.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"
#include "platform/tasks/Routine.h"

#include <memory>
#include <string>

namespace Loomwork::Modules::Network {

class MNetwork : public Core::ManagersCore::Manager<MNetwork> {
public:
    enum class InternetStatus { None = 0, Connected = 1, NotReachable = 2 };
    enum class ConnectionAttemptState { None = 0, Wait = 1, Success = 2, Error = 3 };

    /// Executing it starts a new check at once.
    Platform::Rx::Subject<> UpdateConnectionStatus;
    /// The last finished check's result; a new subscriber gets it at once, later only changes.
    const Platform::Rx::ReadOnlyReactiveProperty<InternetStatus>& Status() const { return _status; }

    void OnCheckInternetConnection();
    ConnectionAttemptState LastAttemptState() const { return _lastAttemptState; }

    static void Describe(Platform::Assets::Fields<MNetwork>& f);

protected:
    Platform::Tasks::Task<> ManagerInitialization() override;
    void OnManagerDisable() override;

private:
    friend struct MNetworkSettings; // tests and content set the scene settings through it

    // Settings (set in the scene). The endpoints are public pages that answer a plain GET quickly.
    float _timeout = 3.0f;
    float _autoCheckDelay = 10.0f;
    bool _stateAlwaysConnected = false;
    bool _useRegionalEndpoint = false;
    std::string _defaultEndpoint = "https://www.example.com/";
    std::string _regionalEndpoint = "https://www.example.org/";

    Platform::Tasks::Routine CheckConnection(float timer);
    Platform::Tasks::Routine ConnectionRequest();
    Platform::Tasks::Routine AutoCheck();
    void DisposeRequest();

    ConnectionAttemptState _lastAttemptState = ConnectionAttemptState::None;
    Platform::Tasks::RoutineHandle _requestRoutine, _checkRoutine, _autoCheckRoutine;
    std::shared_ptr<Platform::Net::WebRequest> _webRequest;
    Platform::Rx::ReactiveProperty<InternetStatus> _state{InternetStatus::None};
    Platform::Rx::ReadOnlyReactiveProperty<InternetStatus> _status{_state};
};

} // namespace Loomwork::Modules::Network
