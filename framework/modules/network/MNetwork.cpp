#include "framework/modules/network/MNetwork.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/rx/FrameStreams.h"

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
    // Made ahead, so the first check in play allocates no request.
    _webRequest =
        Net::WebRequest::Idle(_useRegionalEndpoint ? _regionalEndpoint : _defaultEndpoint, _timeout);
    Rx::Interval(10.0f, Clock::Scaled)
        .Subscribe([this] { UpdateConnectionStatus.OnNext(); })
        .AddTo(LifetimeDisposables);
    co_return;
}

void MNetwork::OnManagerDisable() {
    _checking = false;
    _autoCheckLeft = -1.0f;
    DisposeRequest();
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
    _autoCheckLeft = -1.0f;
    DisposeRequest();
    _checking = true;
    _checkLimit = _timeout;
    _checkElapsed = 0.0f;
    _lastAttemptState = ConnectionAttemptState::None;
    StepCheck(); // the first attempt starts at once
}

void MNetwork::OnTick() {
    if (_autoCheckLeft >= 0.0f) {
        _autoCheckLeft -= GameTime().DeltaTime();
        if (_autoCheckLeft <= 0.0f) {
            _autoCheckLeft = -1.0f;
            OnCheckInternetConnection();
            return;
        }
    }
    if (_checking) StepCheck();
}

void MNetwork::StepCheck() {
    Net::WebRequest* request = _webRequest.get();
    if (_lastAttemptState == ConnectionAttemptState::Wait && request && request->IsDone()) {
        _lastAttemptState =
            request->Error().empty() ? ConnectionAttemptState::Success : ConnectionAttemptState::Error;
        request->Dispose();
    }
    if (_checkElapsed < _checkLimit && _lastAttemptState != ConnectionAttemptState::Success) {
        if (_lastAttemptState != ConnectionAttemptState::Wait) SendRequest();
        _checkElapsed += GameTime().DeltaTime();
        return;
    }
    _checking = false;
    const bool success = _lastAttemptState == ConnectionAttemptState::Success;
    _state.SetValue(success ? InternetStatus::Connected : InternetStatus::NotReachable);
    DisposeRequest();
    if (!success) _autoCheckLeft = _autoCheckDelay;
}

void MNetwork::SendRequest() {
    _lastAttemptState = ConnectionAttemptState::Wait;
    const std::string& url = _useRegionalEndpoint ? _regionalEndpoint : _defaultEndpoint;
    if (_webRequest && _webRequest->Url() == url)
        _webRequest->Restart();
    else
        _webRequest = Net::WebRequest::Get(url, _timeout);
    // Without a service (or with a bad address) the attempt is over at once.
    if (_webRequest->IsDone()) {
        _lastAttemptState =
            _webRequest->Error().empty() ? ConnectionAttemptState::Success : ConnectionAttemptState::Error;
        _webRequest->Dispose();
    }
}

} // namespace Loomwork::Modules::Network
