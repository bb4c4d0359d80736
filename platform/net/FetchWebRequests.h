#pragma once
// The browser's web requests: the browser's fetch carries them (emscripten's Fetch API). The
// browser finishes them between frames on the one thread there is; their outcomes wait here and
// are handed over in OnInput, as on the desktop. Web build only.

#include "platform/net/WebRequests.h"

#include <string>
#include <unordered_map>
#include <vector>

struct emscripten_fetch_t;

namespace Platform::Net {

class FetchWebRequests final : public WebRequests {
public:
    explicit FetchWebRequests(Engine& engine) : WebRequests(engine) {}
    ~FetchWebRequests() override;

protected:
    void Start(Request request) override;
    void Abandon(uint64_t id) override;
    void TakeOutcomes(std::vector<Outcome>& out) override;

private:
    static void Finished(emscripten_fetch_t* fetch);
    struct Running {
        emscripten_fetch_t* Fetch = nullptr;
        std::string Body, ContentType; // the fetch reads them until it ends
        bool Abandoned = false;        // nobody waits for it; it is dropped when it ends
    };
    std::unordered_map<uint64_t, Running> _running; // nodes stay put, so their strings do too
    std::vector<Outcome> _done;
};

} // namespace Platform::Net
