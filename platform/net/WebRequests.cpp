#include "platform/net/WebRequests.h"

#include "platform/net/WebRequest.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Platform::Net {

WebRequests::WebRequests(Engine& engine) : _engine(engine) {
    // Room for a few requests at a time, so polling in play allocates nothing.
    _live.reserve(8);
    _outcomes.reserve(8);
    _engine.SetService<WebRequests>(this);
    _engine.AddSystem(this);
}

WebRequests::~WebRequests() {
    Detach();
}

void WebRequests::Detach() {
    if (_detached) return;
    _detached = true;
    for (auto& live : _live)
        if (auto r = live.Request.lock()) r->_owner = nullptr;
    _live.clear();
    _engine.RemoveSystem(this);
    if (_engine.Service<WebRequests>() == this) _engine.SetService<WebRequests>(nullptr);
}

std::shared_ptr<WebRequest> WebRequests::Get(const std::string& url, float timeoutSeconds) {
    Request r;
    r.Url = std::make_shared<const std::string>(url);
    r.Timeout = timeoutSeconds;
    return Submit(std::move(r));
}

std::shared_ptr<WebRequest> WebRequests::Post(const std::string& url, std::string body,
                                              std::string contentType, float timeoutSeconds) {
    Request r;
    r.Post = true;
    r.Url = std::make_shared<const std::string>(url);
    r.Body = std::move(body);
    r.ContentType = std::move(contentType);
    r.Timeout = timeoutSeconds;
    return Submit(std::move(r));
}

namespace {
bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}
} // namespace

std::shared_ptr<WebRequest> WebRequests::Submit(Request request) {
    auto r = std::make_shared<WebRequest>();
    r->_url = request.Url;
    request.Timeout = std::isfinite(request.Timeout) ? request.Timeout : 0.0f;
    r->_timeout = request.Timeout;
    r->_post = request.Post;
    Launch(*r, std::move(request));
    return r;
}

void WebRequests::Resubmit(WebRequest& request) {
    Request r;
    r.Url = request._url;
    r.Timeout = request._timeout;
    Launch(request, std::move(r));
}

void WebRequests::Launch(WebRequest& request, Request backendRequest) {
    const bool web = IsWebAddress(*backendRequest.Url);
    if (!web || _detached) {
        request._done = true;
        request._error = !web ? "not a web address: " + *backendRequest.Url : "no web request service";
        return;
    }
    backendRequest.Id = request._id = _nextId++;
    request._owner = this;
    _live.push_back({request._id, request.weak_from_this()});
    Start(std::move(backendRequest));
}

void WebRequests::Forget(uint64_t id) {
    for (size_t i = 0; i < _live.size(); ++i)
        if (_live[i].Id == id) {
            _live[i] = std::move(_live.back());
            _live.pop_back();
            return;
        }
}

void WebRequests::Cancel(uint64_t id) {
    Forget(id);
    Abandon(id);
}

void WebRequests::OnInput() {
    _outcomes.clear();
    TakeOutcomes(_outcomes);
    for (Outcome& o : _outcomes) {
        auto it = std::find_if(_live.begin(), _live.end(), [&](const Live& l) { return l.Id == o.Id; });
        if (it == _live.end()) continue;
        if (auto request = it->Request.lock()) {
            request->_done = true;
            // Copied into the request's own text, which keeps its room for the next attempt.
            request->_error.assign(o.StaticError ? std::string_view(o.StaticError)
                                                 : std::string_view(o.Error));
            request->_responseCode = o.Code;
            request->_owner = nullptr;
        }
        Forget(o.Id);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
WebRequests* CurrentService() {
    return Engine::HasCurrent() ? Engine::Current().Service<WebRequests>() : nullptr;
}
} // namespace

std::shared_ptr<WebRequest> WebRequest::Unserved(const std::string& url, float timeoutSeconds, bool post) {
    auto r = std::make_shared<WebRequest>();
    r->_url = std::make_shared<const std::string>(url);
    r->_timeout = timeoutSeconds;
    r->_post = post;
    r->_done = true;
    r->_error = "no web request service";
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Idle(const std::string& url, float timeoutSeconds) {
    auto r = std::make_shared<WebRequest>();
    r->_url = std::make_shared<const std::string>(url);
    r->_timeout = std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.0f;
    r->_disposed = true;
    r->_error.reserve(64); // room for the failures' words
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds) {
    WebRequests* service = CurrentService();
    return service ? service->Get(url, timeoutSeconds) : Unserved(url, timeoutSeconds, false);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body,
                                             std::string contentType, float timeoutSeconds) {
    WebRequests* service = CurrentService();
    return service ? service->Post(url, std::move(body), std::move(contentType), timeoutSeconds)
                   : Unserved(url, timeoutSeconds, true);
}

void WebRequest::Restart() {
    Dispose();
    _disposed = false;
    _done = false;
    _error.clear();
    _responseCode = 0;
    WebRequests* service = _post ? nullptr : CurrentService();
    if (!service) {
        _done = true;
        // Assigned into the kept string: a retry without a service allocates nothing either.
        _error = _post ? "a POST is not sent again" : "no web request service";
        return;
    }
    service->Resubmit(*this);
}

void WebRequest::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_owner && !_done) _owner->Cancel(_id);
    _owner = nullptr;
}

} // namespace Platform::Net
