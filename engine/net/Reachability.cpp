/*
 * Tells whether the machine looks connected, and times a TCP connect as a ping. Detect reads only
 * local state, the interfaces and the routing tables, and sends nothing. Ping parses the address
 * on the calling thread, connects on a NetModule worker and delivers the answer through the
 * main-thread queue. Scripted values kept in the NetModule take the place of the real answers, so
 * they need a running engine.
 */
#include "engine/net/Reachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/NetModule.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

bool HasDefaultRoute() {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest;
        fields >> iface >> dest;
        // A destination of eight zeros is the default route. A file that cannot be opened yields
        // no lines and counts as no route.
        if (dest == "00000000" && iface != "lo") return true;
    }
    std::ifstream in6("/proc/net/ipv6_route");
    while (std::getline(in6, line)) {
        // destination, prefix length ... interface last
        std::istringstream fields(line);
        std::string dest, prefix, word, iface;
        fields >> dest >> prefix;
        while (fields >> word) iface = word;
        // Thirty-two zeros with prefix 00 is the IPv6 default route, ::/0. Linux can list such an
        // entry on lo, which leads nowhere.
        if (dest == std::string(32, '0') && prefix == "00" && iface != "lo") return true;
    }
    return false;
}

bool HasUpInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // ifa_addr can be null for an interface without an address, so it is tested before the
        // family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

// "1.2.3.4", "1.2.3.4:53", "[::1]:80", "::1". False for anything else.
bool ParseAddress(const std::string& text, sockaddr_storage& out, socklen_t& len) {
    std::string host = text;
    int port = Reachability::kDefaultPort;
    auto parsePort = [&](const std::string& p) {
        // At most five digits keeps stoi from throwing; 99999 still converts and is then refused
        // by the range test, as is 0.
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        port = std::stoi(p);
        return port > 0 && port < 65536;
    };
    // For [::1]:80 the bracket closes at index 4, leaving ::1 as host and :80 as rest. Without
    // brackets a single colon marks a port, while a bare ::1 has two and is taken whole.
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return false;
        std::string rest = host.substr(close + 1);
        host = host.substr(1, close - 1);
        if (!rest.empty() && (rest[0] != ':' || !parsePort(rest.substr(1)))) return false;
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        size_t colon = host.find(':');
        if (!parsePort(host.substr(colon + 1))) return false;
        host = host.substr(0, colon);
    }
    std::memset(&out, 0, sizeof out);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    // inet_pton accepts numeric addresses only, so no name lookup can block the caller.
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// A blocking TCP connect with a timeout: the round trip in ms, or -1.
int ConnectOnce(const sockaddr_storage& addr, socklen_t len, int timeoutMs, const std::atomic<bool>& stop) {
    int fd = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    auto start = std::chrono::steady_clock::now();
    auto elapsedMs = [&] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    int result = -1;
    int rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), len);
    if (rc == 0) {
        result = elapsedMs();
    } else if (errno == EINPROGRESS) {
        // Short polls so an engine shutting down is not kept waiting.
        while (!stop.load() && elapsedMs() < timeoutMs) {
            pollfd p{fd, POLLOUT, 0};
            // With 120 ms allowed and 100 gone the wait is 20. The floor of 1 below matters
            // because poll takes 0 as no wait and a negative value as no limit.
            int wait = std::min(50, timeoutMs - elapsedMs());
            if (poll(&p, 1, std::max(wait, 1)) > 0) {
                int err = 0;
                socklen_t errLen = sizeof err;
                // A refused connect also wakes the poll, so SO_ERROR decides whether it succeeded.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen);
                if (err == 0) result = elapsedMs();
                break;
            }
        }
    }
    close(fd);
    return result;
}

}  // namespace

NetworkReachability Reachability::Detect() {
    return HasUpInterface() && HasDefaultRoute() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
    if (NetModule* m = NetModule::CurrentOrNull(); m && m->scriptedReachability) return *m->scriptedReachability;
    return Detect();
}

void Reachability::Script(std::optional<NetworkReachability> state) {
    if (NetModule* m = NetModule::CurrentOrNull()) m->scriptedReachability = state;
}

void Reachability::ScriptPing(std::optional<int> replyMs) {
    if (NetModule* m = NetModule::CurrentOrNull()) {
        // Two separate settings: scripting with an empty replyMs means a ping that gets no answer,
        // not a return to real pings.
        m->pingScripted = true;
        m->scriptedPingMs = replyMs;
    }
}

void Reachability::UnscriptPing() {
    if (NetModule* m = NetModule::CurrentOrNull()) m->pingScripted = false;
}

void Reachability::Ping(const std::string& address, double timeoutSeconds, std::function<void(bool ok, int ms)> cb) {
    if (!cb) return;
    NetModule* m = NetModule::CurrentOrNull();
    if (address.empty() || !m) {
        // Failures known at once call back before Ping returns; the other answers arrive later
        // through the queue.
        cb(false, -1);
        return;
    }
    if (m->pingScripted) {
        if (m->scriptedPingMs) {
            int ms = *m->scriptedPingMs;
            m->Deliver("Ping", [cb = std::move(cb), ms] { cb(true, ms); });
        } else {
            // Held until OnFrameBegin finds the timeout passed.
            m->silentPings.push_back({Time::realtimeAsDouble() + timeoutSeconds, std::move(cb)});
        }
        return;
    }
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (!ParseAddress(address, addr, len)) {
        Log::Warning("Ping: '{}' is not a numeric address", address);
        cb(false, -1);
        return;
    }
    // Clamped before the conversion so the int cannot overflow: 0.5 gives 500 and 100 gives 60000.
    int timeoutMs = static_cast<int>(std::clamp(timeoutSeconds, 0.0, 60.0) * 1000.0);
    m->RunOnWorker([m, addr, len, timeoutMs, cb = std::move(cb)](const std::atomic<bool>& stop) mutable {
        int ms = ConnectOnce(addr, len, timeoutMs, stop);
        if (stop.load()) return;
        // A time of 0 ms is a valid reply; ConnectOnce reports failure as -1.
        m->Deliver("Ping", [cb = std::move(cb), ms] { cb(ms >= 0, ms); });
    });
}

}  // namespace engine
