#include "platform/net/WebRequests.h"

#include "platform/net/WebRequest.h"

#include <cmath>

namespace Platform::Net {

WebRequests::WebRequests(Engine& engine) : _engine(engine) {
    _engine.SetService<WebRequests>(this);
    _engine.AddSystem(this);
}

WebRequests::~WebRequests() {
    Detach();
}

void WebRequests::Detach() {
    if (_detached) return;
    _detached = true;
    for (auto& [id, weak] : _live)
        if (auto r = weak.lock()) r->_owner = nullptr;
    _live.clear();
    _engine.RemoveSystem(this);
    if (_engine.Service<WebRequests>() == this) _engine.SetService<WebRequests>(nullptr);
}

std::shared_ptr<WebRequest> WebRequests::Get(const std::string& url, float timeoutSeconds) {
    Request r;
    r.Url = url;
    r.Timeout = timeoutSeconds;
    return Submit(std::move(r));
}

std::shared_ptr<WebRequest> WebRequests::Post(const std::string& url, std::string body,
                                              std::string contentType, float timeoutSeconds) {
    Request r;
    r.Post = true;
    r.Url = url;
    r.Body = std::move(body);
    r.ContentType = std::move(contentType);
    r.Timeout = timeoutSeconds;
    return Submit(std::move(r));
}

std::shared_ptr<WebRequest> WebRequests::Submit(Request request) {
    auto r = std::make_shared<WebRequest>();
    r->_url = request.Url;
    request.Timeout = std::isfinite(request.Timeout) ? request.Timeout : 0.0f;
    bool web = request.Url.rfind("http://", 0) == 0 || request.Url.rfind("https://", 0) == 0;
    if (!web || _detached) {
        r->_done = true;
        r->_error = !web ? "not a web address: " + request.Url : "no web request service";
        return r;
    }
    request.Id = r->_id = _nextId++;
    r->_owner = this;
    _live[r->_id] = r;
    Start(std::move(request));
    return r;
}

void WebRequests::Cancel(uint64_t id) {
    _live.erase(id);
    Abandon(id);
}

void WebRequests::OnInput() {
    _outcomes.clear();
    TakeOutcomes(_outcomes);
    for (Outcome& o : _outcomes) {
        auto it = _live.find(o.Id);
        if (it == _live.end()) continue;
        if (auto request = it->second.lock()) {
            request->_done = true;
            request->_error = std::move(o.Error);
            request->_responseCode = o.Code;
            request->_owner = nullptr;
        }
        _live.erase(it);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {
WebRequests* CurrentService() {
    return Engine::HasCurrent() ? Engine::Current().Service<WebRequests>() : nullptr;
}
} // namespace

std::shared_ptr<WebRequest> WebRequest::Unserved(const std::string& url) {
    auto r = std::make_shared<WebRequest>();
    r->_url = url;
    r->_done = true;
    r->_error = "no web request service";
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds) {
    WebRequests* service = CurrentService();
    return service ? service->Get(url, timeoutSeconds) : Unserved(url);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body,
                                             std::string contentType, float timeoutSeconds) {
    WebRequests* service = CurrentService();
    return service ? service->Post(url, std::move(body), std::move(contentType), timeoutSeconds)
                   : Unserved(url);
}

void WebRequest::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_owner && !_done) _owner->Cancel(_id);
    _owner = nullptr;
}

} // namespace Platform::Net
