/*
 * Checks pings and reachability states, first against real loopback ports and then with scripted
 * answers that need no network. A ping reports through a callback, either inside the call when the
 * address is unusable or during later engine steps. Scripted values are set before the query they
 * should affect.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/Reachability.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackServer.h"

using engine::NetworkReachability;
using engine::Reachability;

namespace {

class ReachabilityTest : public test::HeadlessTest {
protected:
    struct Answer {
        bool ok;
        int ms;
    };
    // Empty means that no callback came within 5 seconds, which is different from an answer of
    // false.
    std::optional<Answer> PingAndWait(const std::string& address, double timeout = 1.0) {
        std::optional<Answer> got;
        Reachability::Ping(address, timeout, [&](bool ok, int ms) { got = Answer{ok, ms}; });
        StepUntil([&] { return got.has_value(); }, 5.0);
        return got;
    }
};

TEST_F(ReachabilityTest, PingToAListeningPortAnswersWithItsTime) {
    test::SilentPort listening;
    auto a = PingAndWait("127.0.0.1:" + std::to_string(listening.port()));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    EXPECT_GE(a->ms, 0);
    EXPECT_LT(a->ms, 1000);
}

TEST_F(ReachabilityTest, PingToAClosedPortIsFalse) {
    auto a = PingAndWait("127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()));
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ok);
    // A failed ping carries -1, so it cannot be mistaken for a very fast reply of 0 ms.
    EXPECT_EQ(a->ms, -1);
}

TEST_F(ReachabilityTest, EmptyOrNamedAddressesAnswerFalseAtOnce) {
    // Nothing, a host name, and a port above 65535: no step follows, so the callback must already
    // have run inside `Ping`.
    for (const char* address : {"", "dns.example", "1.2.3.4:99999"}) {
        std::optional<bool> ok;
        Reachability::Ping(address, 1.0, [&](bool r, int) { ok = r; });
        ASSERT_TRUE(ok) << address;
        EXPECT_FALSE(*ok) << address;
    }
}

TEST_F(ReachabilityTest, ScriptedPingsAndStates) {
    Reachability::Script(NetworkReachability::NotReachable);
    EXPECT_FALSE(Reachability::IsReachable());
    Reachability::Script(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);

    Reachability::ScriptPing(119);
    auto a = PingAndWait("8.8.4.4");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->ms, 119);

    // No reply: false once the timeout has passed on the real clock.
    Reachability::ScriptPing(std::nullopt);
    std::optional<bool> ok;
    Reachability::Ping("8.8.4.4", 1.0, [&](bool r, int) { ok = r; });
    // 0.9 seconds is short of the 1.0 timeout; the next 0.2 brings the total to 1.1 and past it.
    StepSeconds(0.9);
    EXPECT_FALSE(ok);
    StepSeconds(0.2);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
}

}  // namespace
