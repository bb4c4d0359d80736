#pragma once
// The desktop's web requests: libcurl. With a worker thread (the default) the transfers run
// there; in main-thread mode (hosts without threads) the same non-blocking transfers advance once
// per frame. Quitting never waits on the network: a worker still busy (a name lookup that does not
// answer) is left to finish on its own, with the state it uses kept alive until it does.

#include "platform/net/WebRequests.h"

#include <functional>
#include <memory>

namespace Platform::Net {

class CurlWebRequests final : public WebRequests {
public:
    enum class Mode { WorkerThread, MainThread };

    explicit CurlWebRequests(Engine& engine, Mode mode = Mode::WorkerThread);
    ~CurlWebRequests() override;

    /// Called on the transfer thread before each name lookup starts (tests stand in a lookup that
    /// never answers).
    void SetBeforeNameLookup(std::function<void()> hook);
    /// Worker threads of destroyed services that have not finished yet, in this process.
    static int LingeringWorkers();

protected:
    void Start(Request request) override;
    void Abandon(uint64_t id) override;
    void TakeOutcomes(std::vector<Outcome>& out) override;

private:
    struct Shared;
    static void WorkerLoop(std::shared_ptr<Shared> shared);
    Mode _mode;
    std::shared_ptr<Shared> _shared;
};

} // namespace Platform::Net
