#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace Platform::Testing {

LocalHttpServer::LocalHttpServer(Behaviour behaviour, int status, int delayMs)
    : _behaviour(behaviour), _status(status), _delayMs(delayMs) {
    _listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listenFd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listenFd, 16) != 0)
        throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    _stop = true;
    _thread.join();
    ::close(_listenFd);
}

std::string LocalHttpServer::LastRequest() const {
    std::lock_guard lock(_mutex);
    return _lastRequest;
}

std::vector<std::string> LocalHttpServer::Bodies() const {
    std::lock_guard lock(_mutex);
    return _bodies;
}

std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LocalHttpServer::Serve() {
    std::vector<int> held; // black-holed connections stay open until the server stops
    while (!_stop) {
        pollfd p{_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        ++_requests;
        if (_behaviour == Behaviour::BlackHole) {
            held.push_back(fd);
            continue;
        }
        // The head, and the body as long as Content-Length says.
        std::string received;
        char buffer[2048];
        for (;;) {
            pollfd r{fd, POLLIN, 0};
            if (::poll(&r, 1, 1000) <= 0) break;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, size_t(n));
            size_t head = received.find("\r\n\r\n");
            if (head == std::string::npos) continue;
            size_t length = 0;
            if (size_t at = received.find("Content-Length: "); at != std::string::npos && at < head)
                length = std::stoul(received.substr(at + 16));
            if (received.size() >= head + 4 + length) break;
        }
        {
            std::lock_guard lock(_mutex);
            _lastRequest = received;
            size_t head = received.find("\r\n\r\n");
            _bodies.push_back(head == std::string::npos ? std::string() : received.substr(head + 4));
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(_delayMs);
        while (!_stop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string body = "ok";
        std::string reply = "HTTP/1.1 " + std::to_string(_status.load()) +
                            " X\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
        (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    for (int fd : held)
        ::close(fd);
}

} // namespace Platform::Testing
