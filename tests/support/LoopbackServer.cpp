/*
 * Runs an httplib server on a thread of its own, on a loopback port the system picks, and makes
 * plain sockets for clients that should meet silence or a refusal. The constructor returns once
 * the server is running, and the destructor stops it and joins the thread. A logger notes the path
 * and query of requests in a list that server threads and the test share, so the mutex guards each
 * access to it.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace test {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
        std::string query;
        // Joins the parsed parameters again, as in "a=1&b=2". They are decoded and sorted by key,
        // so the text can differ from the query the client sent.
        for (auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
        std::lock_guard lock(mutex_);
        seen_.push_back({req.path, query});
    });
    // Binding here, before the thread starts, makes the port known to Url() as soon as the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // Makes listen_after_bind() return; without it the join below would wait forever.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Answer(const std::string& path, int status, std::string body, const std::string& contentType) {
    server_->Get(path, [status, body = std::move(body), contentType](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType);
    });
}

void LoopbackServer::AnswerChunked(const std::string& path, size_t bytes) {
    server_->Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [bytes](size_t offset, httplib::DataSink& sink) {
            // Called again until done: 150000 bytes go out as 65536, 65536 and 18928, then offset
            // equals bytes and the stream ends.
            if (offset >= bytes) {
                sink.done();
                return true;
            }
            std::string chunk(std::min<size_t>(64u << 10, bytes - offset), 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
}

void LoopbackServer::Redirect(const std::string& path, const std::string& location, int status) {
    server_->Get(path, [location, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_header("Location", location);
    });
}

std::vector<LoopbackServer::Seen> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

int LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(seen_.size());
}

namespace {
int BindLoopback(int& fd) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot make a socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below.
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("cannot bind loopback");
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}
}  // namespace

SilentPort::SilentPort() {
    port_ = BindLoopback(fd_);
    listen(fd_, 16);
}

SilentPort::~SilentPort() {
    if (fd_ >= 0) close(fd_);
}

int ClosedLoopbackPort() {
    int fd = -1;
    int port = BindLoopback(fd);
    close(fd);
    return port;
}

}  // namespace test
