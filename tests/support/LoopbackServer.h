// Test servers on 127.0.0.1 only: an HTTP server with scripted answers that
// records every request it gets, a port that accepts connections but never
// answers, and a port nobody listens on. Nothing here reaches beyond loopback.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace test {

class LoopbackServer {
public:
    struct Seen {
        std::string path;
        std::string query;  // without the '?'
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string Url(const std::string& path) const;

    // Answers GET `path` with this status and body.
    void Answer(const std::string& path, int status, std::string body,
                const std::string& contentType = "text/plain");
    // Answers GET `path` with `bytes` bytes sent in chunks, no length announced.
    void AnswerChunked(const std::string& path, size_t bytes);
    // Answers GET `path` with a redirect to `location`.
    void Redirect(const std::string& path, const std::string& location, int status = 302);

    std::vector<Seen> requests() const;
    int requestCount() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

// A loopback port that completes TCP connections (the kernel's backlog) but
// never reads or answers: a silent server.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port that was free a moment ago: connecting is refused.
int ClosedLoopbackPort();

}  // namespace test
