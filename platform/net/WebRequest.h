#pragma once
// One web request. The main thread owns every request object: outcomes are handed over once per
// frame by the engine's WebRequests service, so game code polls IsDone() from its tick or routine
// and never blocks a frame. A GET can be sent again on the same object, so a poller that retries
// often keeps one request rather than making one per attempt.

#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Net {

class WebRequests;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    /// Starts a GET of `url` (http or https only) with a time limit in real seconds through the
    /// current engine's WebRequests service; without one it completes at once with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, float timeoutSeconds);
    /// The same for a POST of `body` with the Content-Type `contentType`.
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, std::string contentType,
                                            float timeoutSeconds);

    /// A GET made but not sent (disposed, not done): Restart sends it. A poller makes its request
    /// ahead this way, so its first attempt in play allocates nothing.
    static std::shared_ptr<WebRequest> Idle(const std::string& url, float timeoutSeconds);

    const std::string& Url() const { return *_url; }
    /// Completed, with or without an error.
    bool IsDone() const { return _done; }
    /// Empty when the request succeeded; otherwise what went wrong.
    const std::string& Error() const { return _error; }
    long ResponseCode() const { return _responseCode; }
    /// Abandons the request if still running. Calling it again does nothing.
    void Dispose();
    /// Sends a GET again (same address and time limit), abandoning a run still going: the outcome
    /// is cleared and comes as for a new request. A POST is not sent again: it completes with an error.
    void Restart();
    bool IsDisposed() const { return _disposed; }

private:
    friend class WebRequests;
    static std::shared_ptr<WebRequest> Unserved(const std::string& url, float timeoutSeconds, bool post);
    // Shared with the backend's request, so sending again copies no text.
    std::shared_ptr<const std::string> _url;
    float _timeout = 0.0f; // real s
    bool _post = false;
    bool _done = false;
    bool _disposed = false;
    std::string _error;
    long _responseCode = 0;
    WebRequests* _owner = nullptr;
    uint64_t _id = 0;
};

} // namespace Platform::Net
