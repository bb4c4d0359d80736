#include "platform/net/WebRequests.h"

#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform::Net {

namespace {
size_t DiscardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

void GlobalInitOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}
} // namespace

struct WebRequests::Transfer {
    CURLM* multi = nullptr;
    std::unordered_map<uint64_t, CURL*> easy;
    // A POST's body and header list must live until its transfer ends.
    struct PostData {
        std::string body;
        curl_slist* headers = nullptr;
    };
    std::unordered_map<uint64_t, PostData> posts;

    Transfer() : multi(curl_multi_init()) {}
    ~Transfer() {
        for (auto& [id, e] : easy) {
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
        }
        for (auto& [id, p] : posts)
            curl_slist_free_all(p.headers);
        curl_multi_cleanup(multi);
    }

    void Forget(uint64_t id) {
        auto p = posts.find(id);
        if (p == posts.end()) return;
        curl_slist_free_all(p->second.headers);
        posts.erase(p);
    }

    void Start(const Job& job, std::vector<Result>& failed) {
        CURL* e = curl_easy_init();
        if (!e) {
            failed.push_back({job.Id, "could not create a request", 0});
            return;
        }
        curl_easy_setopt(e, CURLOPT_URL, job.Url.c_str());
        if (job.Post) {
            PostData& data = posts[job.Id];
            data.body = job.Body;
            data.headers = curl_slist_append(nullptr, ("Content-Type: " + job.ContentType).c_str());
            // No waiting for a "100 Continue" before the body.
            data.headers = curl_slist_append(data.headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, data.body.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(data.body.size()));
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, data.headers);
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // Only web addresses: no file://, no other protocols, also not through redirects.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        long ms = long(std::max(1.0f, job.Timeout * 1000.0f));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, DiscardBody);
        curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(uintptr_t(job.Id)));
        curl_multi_add_handle(multi, e);
        easy[job.Id] = e;
    }

    void Cancel(uint64_t id) {
        auto it = easy.find(id);
        if (it == easy.end()) return;
        curl_multi_remove_handle(multi, it->second);
        curl_easy_cleanup(it->second);
        easy.erase(it);
        Forget(id);
    }

    void Perform(int waitMs, std::vector<Result>& done) {
        int running = 0;
        curl_multi_perform(multi, &running);
        if (waitMs > 0 && running > 0) {
            curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(multi, &running);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            void* priv = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
            uint64_t id = uint64_t(reinterpret_cast<uintptr_t>(priv));
            long code = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
            std::string error;
            if (msg->data.result != CURLE_OK)
                error = curl_easy_strerror(msg->data.result);
            else if (code >= 400)
                error = "HTTP " + std::to_string(code);
            done.push_back({id, error, code});
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
            easy.erase(id);
            Forget(id);
        }
    }
};

WebRequests::WebRequests(Engine& engine, Mode mode) : _engine(engine), _mode(mode) {
    GlobalInitOnce();
    _engine.SetService<WebRequests>(this);
    _engine.AddModule(this);
    if (_mode == Mode::WorkerThread) {
        _worker = std::thread([this] { WorkerLoop(); });
    } else {
        _transfer = std::make_unique<Transfer>();
    }
}

WebRequests::~WebRequests() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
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
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({request->_id, request->_url, request->_timeout, request->_post, request->_body,
                         request->_contentType});
    }
    _wake.notify_all();
}

void WebRequests::Cancel(uint64_t id) {
    _live.erase(id);
    {
        std::lock_guard lock(_mutex);
        _cancels.push_back(id);
    }
    _wake.notify_all();
}

void WebRequests::Pump(bool block) {
    std::deque<Job> jobs;
    std::deque<uint64_t> cancels;
    {
        std::unique_lock lock(_mutex);
        if (block && _jobs.empty() && _cancels.empty() && _transfer->easy.empty())
            _wake.wait(lock, [&] { return _stop || !_jobs.empty() || !_cancels.empty(); });
        jobs.swap(_jobs);
        cancels.swap(_cancels);
    }
    std::vector<Result> done;
    for (uint64_t id : cancels)
        _transfer->Cancel(id);
    for (auto& job : jobs)
        if (std::find(cancels.begin(), cancels.end(), job.Id) == cancels.end()) _transfer->Start(job, done);
    _transfer->Perform(block ? 20 : 0, done);
    if (!done.empty()) {
        std::lock_guard lock(_mutex);
        for (auto& r : done)
            _results.push_back(std::move(r));
    }
}

void WebRequests::WorkerLoop() {
    _transfer = std::make_unique<Transfer>();
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) break;
        }
        Pump(true);
    }
    _transfer.reset();
}

void WebRequests::OnInput() {
    if (_mode == Mode::MainThread) Pump(false);
    Deliver();
}

void WebRequests::Deliver() {
    std::deque<Result> results;
    {
        std::lock_guard lock(_mutex);
        if (_results.empty()) return;
        results.swap(_results);
    }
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

// ---------------------------------------------------------------------------------------------

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, float timeoutSeconds) {
    auto request = std::make_shared<WebRequest>();
    request->_url = url;
    request->_timeout = std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.0f;
    return Start(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body,
                                             const std::string& contentType, float timeoutSeconds) {
    auto request = std::make_shared<WebRequest>();
    request->_url = url;
    request->_timeout = std::isfinite(timeoutSeconds) ? timeoutSeconds : 0.0f;
    request->_post = true;
    request->_body = std::move(body);
    // A header value with a line break would let the caller add headers of its own.
    request->_contentType = contentType.find_first_of("\r\n") == std::string::npos ? contentType : "";
    return Start(std::move(request));
}

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> request) {
    const std::string& url = request->_url;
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
