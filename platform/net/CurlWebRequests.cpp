#include "platform/net/CurlWebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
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

std::atomic<int> g_lingering{0};
// How long quitting waits for the worker to wind down before leaving it to finish alone.
constexpr auto kQuitWait = std::chrono::milliseconds(50);
} // namespace

/// The curl transfers, touched only by the thread that carries them out.
class Transfer {
public:
    Transfer() : _multi(curl_multi_init()) { _easy.reserve(8); }
    ~Transfer() {
        for (auto& [id, e] : _easy)
            Cleanup(e);
        _easy.clear();
        curl_multi_cleanup(_multi);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool Idle() const { return _easy.empty(); }
    void SetBeforeNameLookup(std::function<void()> hook) { _beforeLookup = std::move(hook); }

    void Start(const WebRequests::Request& job, std::vector<WebRequests::Outcome>& failed) {
        CURL* e = curl_easy_init();
        if (!e) {
            failed.push_back({job.Id, "could not create a request", 0});
            return;
        }
        Easy easy{e, nullptr};
        curl_easy_setopt(e, CURLOPT_URL, job.Url->c_str());
        if (job.Post) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.Body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.Body.c_str());
            if (!job.ContentType.empty())
                easy.Headers = curl_slist_append(nullptr, ("Content-Type: " + job.ContentType).c_str());
            // No wait for a "100 Continue" before the body (curl asks for one above a small size).
            easy.Headers = curl_slist_append(easy.Headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, easy.Headers);
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // Only web addresses: no file://, no other protocols, also not through redirects.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Removing a handle does not wait for its name lookup to end.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        long ms = long(std::max(1.0f, job.Timeout * 1000.0f));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, DiscardBody);
        curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(uintptr_t(job.Id)));
        if (_beforeLookup) {
            curl_easy_setopt(e, CURLOPT_RESOLVER_START_FUNCTION, &Transfer::BeforeLookup);
            curl_easy_setopt(e, CURLOPT_RESOLVER_START_DATA, this);
        }
        curl_multi_add_handle(_multi, e);
        _easy.emplace_back(job.Id, easy);
    }

    void Cancel(uint64_t id) {
        auto it = std::find_if(_easy.begin(), _easy.end(), [id](const auto& e) { return e.first == id; });
        if (it == _easy.end()) return;
        Cleanup(it->second);
        *it = _easy.back();
        _easy.pop_back();
    }

    void Perform(int waitMs, std::vector<WebRequests::Outcome>& done) {
        int running = 0;
        curl_multi_perform(_multi, &running);
        if (waitMs > 0 && running > 0) {
            curl_multi_poll(_multi, nullptr, 0, waitMs, nullptr);
            curl_multi_perform(_multi, &running);
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            void* priv = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
            uint64_t id = uint64_t(reinterpret_cast<uintptr_t>(priv));
            long code = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
            WebRequests::Outcome outcome{id, {}, code};
            if (msg->data.result != CURLE_OK)
                outcome.StaticError = curl_easy_strerror(msg->data.result); // curl's own static text
            else if (code >= 400)
                outcome.Error = "HTTP " + std::to_string(code);
            done.push_back(std::move(outcome));
            Cancel(id);
        }
    }

private:
    struct Easy {
        CURL* Handle;
        curl_slist* Headers;
    };

    static int BeforeLookup(void*, void*, void* self) {
        static_cast<Transfer*>(self)->_beforeLookup();
        return 0;
    }

    void Cleanup(const Easy& e) {
        curl_multi_remove_handle(_multi, e.Handle);
        curl_easy_cleanup(e.Handle);
        curl_slist_free_all(e.Headers);
    }

    CURLM* _multi;
    // Few at a time; a list keeps its room, so a request retried every frame allocates no entry.
    std::vector<std::pair<uint64_t, Easy>> _easy;
    std::function<void()> _beforeLookup;
};

/// What the service and its worker share; whichever ends last frees it.
struct CurlWebRequests::Shared {
    std::mutex Mutex;
    std::condition_variable Wake, Finished;
    std::vector<Request> Jobs;
    std::vector<uint64_t> Cancels;
    std::vector<Outcome> Results;
    std::function<void()> BeforeLookup;
    bool Stop = false;
    bool Exited = false;
    bool Lingering = false;
    std::thread Worker;
    std::unique_ptr<Transfer> MainThreadTransfer; // main-thread mode only
};

CurlWebRequests::CurlWebRequests(Engine& engine, Mode mode)
    : WebRequests(engine), _mode(mode), _shared(std::make_shared<Shared>()) {
    GlobalInitOnce();
    // Room for a few requests at a time on both sides of each hand-over, which swaps the lists.
    _shared->Jobs.reserve(8);
    _shared->Cancels.reserve(8);
    _shared->Results.reserve(8);
    if (_mode == Mode::WorkerThread)
        _shared->Worker = std::thread(WorkerLoop, _shared);
    else
        _shared->MainThreadTransfer = std::make_unique<Transfer>();
}

CurlWebRequests::~CurlWebRequests() {
    Detach();
    Shared& s = *_shared;
    if (!s.Worker.joinable()) return;
    std::unique_lock lock(s.Mutex);
    s.Stop = true;
    s.Wake.notify_all();
    if (s.Finished.wait_for(lock, kQuitWait, [&] { return s.Exited; })) {
        lock.unlock();
        s.Worker.join();
        return;
    }
    // Stuck in the network: it ends by itself, and the last one out frees the shared state.
    s.Lingering = true;
    ++g_lingering;
    s.Worker.detach();
}

int CurlWebRequests::LingeringWorkers() {
    return g_lingering.load();
}

void CurlWebRequests::SetBeforeNameLookup(std::function<void()> hook) {
    if (_shared->MainThreadTransfer) {
        _shared->MainThreadTransfer->SetBeforeNameLookup(std::move(hook));
        return;
    }
    std::lock_guard lock(_shared->Mutex);
    _shared->BeforeLookup = std::move(hook);
}

void CurlWebRequests::Start(Request request) {
    if (auto& t = _shared->MainThreadTransfer) {
        std::vector<Outcome> failed;
        t->Start(request, failed);
        std::move(failed.begin(), failed.end(), std::back_inserter(_shared->Results));
        return;
    }
    {
        std::lock_guard lock(_shared->Mutex);
        _shared->Jobs.push_back(std::move(request));
    }
    _shared->Wake.notify_all();
}

void CurlWebRequests::Abandon(uint64_t id) {
    if (auto& t = _shared->MainThreadTransfer) {
        t->Cancel(id);
        return;
    }
    {
        std::lock_guard lock(_shared->Mutex);
        _shared->Cancels.push_back(id);
    }
    _shared->Wake.notify_all();
}

void CurlWebRequests::TakeOutcomes(std::vector<Outcome>& out) {
    if (auto& t = _shared->MainThreadTransfer) {
        if (!t->Idle()) t->Perform(0, _shared->Results);
        out.swap(_shared->Results);
        return;
    }
    std::lock_guard lock(_shared->Mutex);
    if (!_shared->Results.empty()) out.swap(_shared->Results);
}

void CurlWebRequests::WorkerLoop(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    {
        Transfer transfer;
        std::vector<Request> jobs;
        std::vector<uint64_t> cancels;
        std::vector<WebRequests::Outcome> done;
        jobs.reserve(8);
        cancels.reserve(8);
        done.reserve(8);
        for (;;) {
            {
                std::unique_lock lock(s.Mutex);
                if (transfer.Idle())
                    s.Wake.wait(lock, [&] { return s.Stop || !s.Jobs.empty() || !s.Cancels.empty(); });
                if (s.Stop) break;
                jobs.swap(s.Jobs);
                cancels.swap(s.Cancels);
                if (!jobs.empty()) transfer.SetBeforeNameLookup(s.BeforeLookup);
            }
            for (uint64_t id : cancels)
                transfer.Cancel(id);
            for (const Request& job : jobs)
                if (std::find(cancels.begin(), cancels.end(), job.Id) == cancels.end())
                    transfer.Start(job, done);
            jobs.clear();
            cancels.clear();
            transfer.Perform(20, done);
            if (!done.empty()) {
                std::lock_guard lock(s.Mutex);
                std::move(done.begin(), done.end(), std::back_inserter(s.Results));
                done.clear();
            }
        }
    }
    std::lock_guard lock(s.Mutex);
    s.Exited = true;
    if (s.Lingering) --g_lingering;
    s.Finished.notify_all();
}

} // namespace Platform::Net
