#pragma once
// The web request service. With a worker thread (the desktop default) libcurl runs there; in
// main-thread mode (hosts without threads) the same non-blocking transfer is advanced once per
// frame. Either way completions reach their WebRequest objects on the main thread, in OnInput.

#include "platform/core/Engine.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Platform::Net {

class WebRequest;

class WebRequests final : public EngineModule {
public:
    enum class Mode { WorkerThread, MainThread };

    /// Registers itself as the engine's service and module; unregisters on destruction.
    WebRequests(Engine& engine, Mode mode = Mode::WorkerThread);
    ~WebRequests() override;

    void OnInput() override;

    /// Requests still running (not done, not disposed).
    size_t PendingCount() const { return _live.size(); }

private:
    friend class WebRequest;
    struct Job {
        uint64_t Id;
        std::string Url;
        float Timeout;
        bool Post = false;
        std::string Body;
        std::string ContentType;
    };
    struct Result {
        uint64_t Id;
        std::string Error;
        long Code;
    };

    void Submit(const std::shared_ptr<WebRequest>& request);
    void Cancel(uint64_t id);
    void WorkerLoop();
    void Pump(bool block);
    void Deliver();

    Engine& _engine;
    Mode _mode;
    std::unordered_map<uint64_t, std::weak_ptr<WebRequest>> _live; // main thread only
    uint64_t _nextId = 1;

    struct Transfer; // curl state, touched only by the transfer thread
    std::unique_ptr<Transfer> _transfer;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    std::deque<uint64_t> _cancels;
    std::deque<Result> _results;
    bool _stop = false;
    std::thread _worker;
};

} // namespace Platform::Net
