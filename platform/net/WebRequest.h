#pragma once
// GET requests carried out in the background (libcurl). The main thread owns every request
// object: results are handed over once per frame by WebRequests (an engine module), so game
// code polls IsDone() from its tick or routine and never blocks a frame.

#include <memory>
#include <string>

namespace Platform::Net {

class WebRequests;

class WebRequest {
public:
    /// Starts a GET of `url` (http or https only) with a time limit in real seconds.
    /// Needs a WebRequests service on the current engine.
    static std::shared_ptr<WebRequest> Get(const std::string& url, float timeoutSeconds);

    const std::string& Url() const { return _url; }
    /// Completed, with or without an error.
    bool IsDone() const { return _done; }
    /// Empty when the request succeeded; otherwise what went wrong.
    const std::string& Error() const { return _error; }
    long ResponseCode() const { return _responseCode; }
    /// Abandons the request if still running. Calling it again does nothing.
    void Dispose();
    bool IsDisposed() const { return _disposed; }

private:
    friend class WebRequests;
    std::string _url;
    float _timeout = 0.0f;
    bool _done = false;
    bool _disposed = false;
    std::string _error;
    long _responseCode = 0;
    WebRequests* _owner = nullptr;
    uint64_t _id = 0;
};

} // namespace Platform::Net
