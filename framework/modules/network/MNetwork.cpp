#include "framework/modules/network/MNetwork.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tasks/Awaitables.h"

namespace Loomwork::Modules::Network {

using namespace Platform;

void MNetwork::Describe(Assets::Fields<MNetwork>& f) {
    f.Field("_timeout", &MNetwork::_timeout)
        .Field("_autoCheckDelay", &MNetwork::_autoCheckDelay)
        .Field("_stateAlwaysConnected", &MNetwork::_stateAlwaysConnected)
        .Field("_useRegionalEndpoint", &MNetwork::_useRegionalEndpoint)
        .Field("_defaultEndpoint", &MNetwork::_defaultEndpoint)
        .Field("_regionalEndpoint", &MNetwork::_regionalEndpoint);
}

Tasks::Task<> MNetwork::ManagerInitialization() {
    UpdateConnectionStatus.Subscribe([this] { OnCheckInternetConnection(); }).AddTo(LifetimeDisposables);
    _state.SetValue(InternetStatus::None);
    Rx::Interval(10.0f, Clock::Scaled)
        .Subscribe([this] { UpdateConnectionStatus.OnNext(); })
        .AddTo(LifetimeDisposables);
    co_return;
}

void MNetwork::OnManagerDisable() {
    _checkRoutine.Stop();
}

void MNetwork::DisposeRequest() {
    if (_webRequest) _webRequest->Dispose();
}

void MNetwork::OnCheckInternetConnection() {
    if (_stateAlwaysConnected) {
        Platform::Log::Warning("[MNetwork]: Connection state always is CONNECTED!!!");
        _state.SetValue(InternetStatus::Connected);
        return;
    }
    _checkRoutine.Stop();
    _requestRoutine.Stop();
    _autoCheckRoutine.Stop();
    DisposeRequest();
    _checkRoutine = Tasks::StartRoutine(*this, CheckConnection(_timeout));
}

Tasks::Routine MNetwork::CheckConnection(float timer) {
    float t = 0.0f;
    _lastAttemptState = ConnectionAttemptState::None;
    while (t < timer) {
        if (_lastAttemptState == ConnectionAttemptState::None ||
            _lastAttemptState == ConnectionAttemptState::Error) {
            _requestRoutine = Tasks::StartRoutine(*this, ConnectionRequest());
        } else if (_lastAttemptState == ConnectionAttemptState::Success) {
            break;
        }
        t += GameTime().DeltaTime();
        co_await Tasks::NextFrame();
    }
    bool success = _lastAttemptState == ConnectionAttemptState::Success;
    _state.SetValue(success ? InternetStatus::Connected : InternetStatus::NotReachable);
    _requestRoutine.Stop();
    DisposeRequest();
    if (!success) _autoCheckRoutine = Tasks::StartRoutine(*this, AutoCheck());
}

Tasks::Routine MNetwork::ConnectionRequest() {
    _lastAttemptState = ConnectionAttemptState::Wait;
    auto request =
        Net::WebRequest::Get(_useRegionalEndpoint ? _regionalEndpoint : _defaultEndpoint, _timeout);
    _webRequest = request;
    co_await Tasks::WaitUntil([request] { return request->IsDone() || request->IsDisposed(); });
    // Disposed from outside means a newer check or the check's end replaced this request: its
    // result belongs to nobody, so the attempt state is left to whoever disposed it.
    if (!request->IsDisposed()) {
        _lastAttemptState =
            request->Error().empty() ? ConnectionAttemptState::Success : ConnectionAttemptState::Error;
        request->Dispose();
    }
}

Tasks::Routine MNetwork::AutoCheck() {
    co_await Tasks::Delay(_autoCheckDelay, Clock::Scaled);
    OnCheckInternetConnection();
}

} // namespace Loomwork::Modules::Network
