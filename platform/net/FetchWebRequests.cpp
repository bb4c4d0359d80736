#include "platform/net/FetchWebRequests.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace Platform::Net {

// Closing a fetch frees it, but the browser's transfer behind it goes on and, when it ends, writes
// into that memory and calls back with it. So a fetch is closed only once its transfer has ended
// (in Finished), and closed without the abort callback, which would re-enter Finished.
static void CloseEnded(emscripten_fetch_t* fetch) {
    fetch->__attributes.onerror = nullptr;
    emscripten_fetch_close(fetch);
}

FetchWebRequests::~FetchWebRequests() {
    Detach();
    // Transfers still running are left to end on their own: they find no owner and close.
    for (auto& [id, running] : _running)
        running.Fetch->userData = nullptr;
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
    // A browser may fail a request inside the call; Finished then knows it by this id.
    _startingId = request.Id;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.Url->c_str());
    _startingId = 0;
    if (_running.find(request.Id) == _running.end()) return; // it ended inside the call
    running.Fetch = fetch;
    if (!running.Fetch) {
        _running.erase(request.Id);
        _done.push_back({request.Id, "could not create a request", 0});
    }
}

void FetchWebRequests::Finished(emscripten_fetch_t* fetch) {
    auto* self = static_cast<FetchWebRequests*>(fetch->userData);
    if (!self) {
        CloseEnded(fetch);
        return;
    }
    auto it = std::find_if(self->_running.begin(), self->_running.end(),
                           [&](const auto& entry) { return entry.second.Fetch == fetch; });
    if (it == self->_running.end() && self->_startingId) it = self->_running.find(self->_startingId);
    if (it != self->_running.end() && it->second.Abandoned) {
        self->_running.erase(it);
    } else if (it != self->_running.end()) {
        const long code = long(fetch->status);
        std::string error;
        if (code == 0)
            error = "the request failed or timed out (no answer from the server)";
        else if (code >= 400)
            error = "HTTP " + std::to_string(code);
        self->_done.push_back({it->first, std::move(error), code});
        self->_running.erase(it);
    }
    CloseEnded(fetch);
}

void FetchWebRequests::Abandon(uint64_t id) {
    // Its outcome is dropped when the transfer ends; see CloseEnded.
    auto it = _running.find(id);
    if (it != _running.end()) it->second.Abandoned = true;
}

void FetchWebRequests::TakeOutcomes(std::vector<Outcome>& out) {
    out.swap(_done);
}

} // namespace Platform::Net
