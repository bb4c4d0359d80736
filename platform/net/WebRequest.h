#pragma once
// GET and POST requests carried out in the background (libcurl). The main thread owns every request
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
    /// Starts a POST of `body` (sent as is, with the given Content-Type) to `url`, same rules.
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body,
                                            const std::string& contentType, float timeoutSeconds);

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
    static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> request);
    std::string _url;
    std::string _body;
    std::string _contentType;
    bool _post = false;
    float _timeout = 0.0f;
    bool _done = false;
    bool _disposed = false;
    std::string _error;
    long _responseCode = 0;
    WebRequests* _owner = nullptr;
    uint64_t _id = 0;
};

} // namespace Platform::Net
