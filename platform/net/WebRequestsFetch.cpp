// The web build's WebRequests: the browser's fetch carries the requests (emscripten's Fetch API).
// The browser finishes them between frames on the one thread there is; completions wait in the
// result queue and reach their WebRequest objects in OnInput, as on the desktop.

#include "platform/net/WebRequest.h"
#include "platform/net/WebRequests.h"

#include <emscripten/fetch.h>

#include <cmath>
#include <cstring>

namespace Platform::Net {

struct WebRequests::Transfer {
    WebRequests* owner = nullptr;
    std::unordered_map<uint64_t, emscripten_fetch_t*> running;

    static void Finished(emscripten_fetch_t* fetch) {
        auto* self = static_cast<Transfer*>(fetch->userData);
        uint64_t id = 0;
        for (auto& [key, f] : self->running)
            if (f == fetch) id = key;
        const long code = long(fetch->status);
        std::string error;
        if (code == 0)
            error = "the request failed or timed out (no answer from the server)";
        else if (code >= 400)
            error = "HTTP " + std::to_string(code);
        self->running.erase(id);
        if (id != 0) self->owner->_results.push_back({id, error, code});
        emscripten_fetch_close(fetch);
    }
};

WebRequests::WebRequests(Engine& engine, Mode mode) : _engine(engine), _mode(mode) {
    _transfer = std::make_unique<Transfer>();
    _transfer->owner = this;
    _engine.SetService<WebRequests>(this);
    _engine.AddModule(this);
}

WebRequests::~WebRequests() {
    for (auto& [id, fetch] : _transfer->running)
        emscripten_fetch_close(fetch); // aborts it; no callback follows
    _transfer.reset();
    for (auto& [id, weak] : _live)
        if (auto r = weak.lock()) r->_owner = nullptr;
    _engine.RemoveModule(this);
    if (_engine.Service<WebRequests>() == this) _engine.SetService<WebRequests>(nullptr);
}

void WebRequests::Submit(const std::shared_ptr<WebRequest>& request) {
    request->_id = _nextId++;
    request->_owner = this;
    _live[request->_id] = request;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(std::max(1.0f, request->_timeout * 1000.0f));
    attr.userData = _transfer.get();
    attr.onsuccess = Transfer::Finished;
    attr.onerror = Transfer::Finished;
    if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->_url.c_str()))
        _transfer->running[request->_id] = fetch;
    else
        _results.push_back({request->_id, "could not create a request", 0});
}

void WebRequests::Cancel(uint64_t id) {
    _live.erase(id);
    auto it = _transfer->running.find(id);
    if (it == _transfer->running.end()) return;
    emscripten_fetch_close(it->second);
    _transfer->running.erase(it);
}

void WebRequests::Pump(bool) {}
void WebRequests::WorkerLoop() {}

void WebRequests::OnInput() {
    Deliver();
}

void WebRequests::Deliver() {
    std::deque<Result> results;
    results.swap(_results);
    for (auto& r : results) {
        auto it = _live.find(r.Id);
        if (it == _live.end()) continue;
        if (auto request = it->second.lock()) {
            request->_done = true;
            request->_error = std::move(r.Error);
            request->_responseCode = r.Code;
            request->_owner = nullptr;
        }
        _live.erase(it);
    }
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds) {
    auto request = std::make_shared<WebRequest>();
    request->_url = url;
    request->_timeout = std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.0f;
    auto* service = Engine::HasCurrent() ? Engine::Current().Service<WebRequests>() : nullptr;
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!service || !web) {
        request->_done = true;
        request->_error = !service ? "no web request service" : "not a web address: " + url;
        return request;
    }
    service->Submit(request);
    return request;
}

void WebRequest::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_owner && !_done) _owner->Cancel(_id);
    _owner = nullptr;
}

} // namespace Platform::Net
