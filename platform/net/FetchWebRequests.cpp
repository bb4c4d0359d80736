#include "platform/net/FetchWebRequests.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace Platform::Net {

namespace {
// Closing a fetch whose browser request still runs frees it while the browser keeps writing into
// it and calls back later with the freed pointer; closing one that is not done also calls its
// error callback from inside the close. So a fetch is closed only from its own callback, once.
void CloseFinished(emscripten_fetch_t* fetch) {
    fetch->__attributes.onsuccess = nullptr;
    fetch->__attributes.onerror = nullptr;
    emscripten_fetch_close(fetch);
}
} // namespace

FetchWebRequests::~FetchWebRequests() {
    Detach();
    // Requests still running finish on their own; their callbacks then only close them.
    for (auto& [id, running] : _running)
        if (running.Fetch) running.Fetch->userData = nullptr;
}

void FetchWebRequests::Start(Request request) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = unsigned(std::max(1.0f, request.Timeout * 1000.0f));
    attr.userData = this;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    Running& running = _running[request.Id];
    running.Body = std::move(request.Body);
    running.ContentType = std::move(request.ContentType);
    const char* headers[] = {"Content-Type", running.ContentType.c_str(), nullptr};
    if (request.Post) {
        attr.requestData = running.Body.data();
        attr.requestDataSize = running.Body.size();
        attr.requestHeaders = headers; // read while the request is opened, inside the call
    }
    // The browser may refuse the request inside this call, which then calls back at once.
    _starting = request.Id;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.Url.c_str());
    _starting = 0;
    auto it = _running.find(request.Id);
    if (it == _running.end()) return; // finished (and closed) inside the call
    if (!fetch) {
        _running.erase(it);
        _done.push_back({request.Id, "could not create a request", 0});
        return;
    }
    it->second.Fetch = fetch;
}

void FetchWebRequests::Finished(emscripten_fetch_t* fetch) {
    auto* self = static_cast<FetchWebRequests*>(fetch->userData);
    if (self) {
        auto it = std::find_if(self->_running.begin(), self->_running.end(), [&](const auto& entry) {
            return entry.second.Fetch == fetch || (!entry.second.Fetch && entry.first == self->_starting);
        });
        if (it != self->_running.end()) {
            const long code = long(fetch->status);
            std::string error;
            if (code == 0)
                error = "the request failed or timed out (no answer from the server)";
            else if (code >= 400)
                error = "HTTP " + std::to_string(code);
            if (!it->second.Abandoned) self->_done.push_back({it->first, std::move(error), code});
            self->_running.erase(it);
        }
    }
    CloseFinished(fetch);
}

void FetchWebRequests::Abandon(uint64_t id) {
    // Its outcome is dropped when it ends; closing it now would free it under the browser.
    auto it = _running.find(id);
    if (it != _running.end()) it->second.Abandoned = true;
}

void FetchWebRequests::TakeOutcomes(std::vector<Outcome>& out) {
    out.swap(_done);
}

} // namespace Platform::Net
