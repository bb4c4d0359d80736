#pragma once
// Tells whether the device can reach the internet by fetching a well-known public page: a request
// that completes without an error counts as connected. Re-checks every 10 seconds, sooner after a
// failure, and at once when UpdateConnectionStatus is executed. Checks count game time.
// A check retries frame after frame until its time limit, so it is stepped in the manager's tick
// with one request object sent again per attempt: a check allocates nothing between attempts.

#include "framework/core/managers/Manager.h"
#include "platform/assets/Fields.h"
#include "platform/net/WebRequest.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/rx/Subject.h"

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
    void OnTick() override;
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

    /// One pass of a running check: take the attempt's outcome, start the next attempt or end.
    void StepCheck();
    void SendRequest();
    void DisposeRequest();

    ConnectionAttemptState _lastAttemptState = ConnectionAttemptState::None;
    bool _checking = false;
    float _checkLimit = 0.0f;     // game s the running check may take
    float _checkElapsed = 0.0f;   // game s
    float _autoCheckLeft = -1.0f; // game s to the re-check after a failure; negative: none due
    std::shared_ptr<Platform::Net::WebRequest> _webRequest; // kept across attempts and checks
    Platform::Rx::ReactiveProperty<InternetStatus> _state{InternetStatus::None};
    Platform::Rx::ReadOnlyReactiveProperty<InternetStatus> _status{_state};
};

} // namespace Loomwork::Modules::Network
