#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of web requests: answers every request with a fixed
// status after an optional delay, or never answers at all (a black hole). Stops by itself when
// destroyed; it only ever listens on the loopback address.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Testing {

class LocalHttpServer {
public:
    enum class Behaviour { Answer, BlackHole };

    explicit LocalHttpServer(Behaviour behaviour = Behaviour::Answer, int status = 200, int delayMs = 0);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return _port; }
    std::string Url(const std::string& path = "/") const;
    int RequestCount() const { return _requests.load(); }
    /// The raw text (head and body) of the last request answered.
    std::string LastRequest() const;
    /// The bodies of the requests answered so far, in arrival order.
    std::vector<std::string> Bodies() const;
    /// The status answered from now on.
    void SetStatus(int status) { _status = status; }

private:
    void Serve();

    Behaviour _behaviour;
    std::atomic<int> _status;
    int _delayMs;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    mutable std::mutex _mutex;
    std::string _lastRequest;
    std::vector<std::string> _bodies;
    std::thread _thread;
};

} // namespace Platform::Testing
