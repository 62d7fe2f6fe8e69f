// Whether the device has a network, and a TCP round trip to an address.
//
// Desktop rule: reachable through the local network when an interface other
// than loopback is up and a default route exists; a desktop never reports a
// carrier network. Tests script the state and the ping's reply time.
//
// Ping(address, timeout, cb): a TCP connect to a numeric IPv4 or IPv6 address
// ("8.8.4.4", "1.2.3.4:53", "[::1]:8080"; port 53 when none is given) timed on
// the real clock. The callback gets (true, milliseconds) when the connection
// was accepted within the timeout, else (false, -1), on the main thread in the
// hand-over phase. Host names are not looked up: they answer false at once,
// and so does an empty address (the callback runs inside the call).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Reachability {
public:
    static constexpr int kDefaultPort = 53;

    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
    static void Ping(const std::string& address, double timeoutSeconds, std::function<void(bool ok, int ms)> cb);

    // Tests: a fixed state (nullopt: the real one again).
    static void Script(std::optional<NetworkReachability> state);
    // Tests: pings answer (true, ms) without touching the network; nullopt:
    // they never get a reply and answer false once their timeout has passed.
    static void ScriptPing(std::optional<int> replyMs);
    static void UnscriptPing();

    // The real desktop answer (no scripting).
    static NetworkReachability Detect();
};

}  // namespace engine
