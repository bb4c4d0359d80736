#pragma once
// The web request service: starts GET and POST requests and hands their outcomes to the
// WebRequest objects on the main thread, once per frame (in OnInput), so game code polls IsDone()
// from its tick or routine and never blocks a frame. A backend carries the requests out: the
// desktop's is CurlWebRequests; a browser build brings its own. Main thread only.

#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Net {

class WebRequest;

class WebRequests : public EngineSystem {
public:
    /// Registers itself as the engine's service and module; unregisters on destruction.
    explicit WebRequests(Engine& engine);
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    /// Starts a GET of `url` (http or https only) with a time limit in real seconds. The request
    /// never completes inside the call; a bad address completes at once with an error.
    std::shared_ptr<WebRequest> Get(const std::string& url, float timeoutSeconds);
    /// Starts a POST of `body`, sent with the Content-Type `contentType`.
    std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, std::string contentType,
                                     float timeoutSeconds);

    void OnInput() override;

    /// Requests still running (not done, not disposed).
    size_t PendingCount() const { return _live.size(); }

    /// What a backend carries out.
    struct Request {
        uint64_t Id = 0;
        bool Post = false;
        std::shared_ptr<const std::string> Url; // never null; shared with the WebRequest
        std::string Body;
        std::string ContentType;
        float Timeout = 0.0f;
    };
    struct Outcome {
        uint64_t Id = 0;
        std::string Error; // empty on success
        long Code = 0;
        /// A failure worded by a static text instead of Error (a backend's own messages), so an
        /// outcome that fails again and again allocates nothing.
        const char* StaticError = nullptr;
    };

protected:
    virtual void Start(Request request) = 0;
    /// The request is no longer wanted; its outcome, if any, is ignored.
    virtual void Abandon(uint64_t id) = 0;
    /// Moves the outcomes finished since the last call into `out` (empty on entry). Called once
    /// per frame; a backend without threads advances its transfers here.
    virtual void TakeOutcomes(std::vector<Outcome>& out) = 0;

    /// Backends call this first in their destructor: requests still running stay undone.
    void Detach();

private:
    friend class WebRequest;
    std::shared_ptr<WebRequest> Submit(Request request);
    /// Starts `request` (not running, not served by another service) again under a new id.
    void Resubmit(WebRequest& request);
    /// Hands `backendRequest` for `request` to the backend, or completes `request` with an error.
    void Launch(WebRequest& request, Request backendRequest);
    void Cancel(uint64_t id);
    void Forget(uint64_t id);

    struct Live {
        uint64_t Id = 0;
        std::weak_ptr<WebRequest> Request;
    };

    Engine& _engine;
    std::vector<Live> _live;        // few at a time; a list keeps its room, so a retry allocates nothing
    std::vector<Outcome> _outcomes; // reused every frame
    uint64_t _nextId = 1;
    bool _detached = false;
};

} // namespace Platform::Net
