/*
 * Checks event logging, remote values and measurement hits against a loopback HTTP server,
 * scripted reachability and files in persistent storage. The privacy gate comes first: calls made
 * while it is closed are dropped and counted, not kept for later, so tests that expect output open
 * it before logging. Events then become JSON lines in a log file that rotates at a size limit.
 * Measurement hits enter a queue backed by a file and leave in order, each one waiting for the hit
 * before it to succeed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackServer.h"

using engine::Analytics;
using engine::AnalyticsService;
using engine::PersistentData;
using engine::PrivacyGate;
using engine::SdkModule;

namespace {

// The order matches the list of service names in the test that compares log lines by index.
constexpr AnalyticsService kFive[] = {AnalyticsService::Main, AnalyticsService::Second, AnalyticsService::GameAnalytics,
                                      AnalyticsService::Attribution, AnalyticsService::Engine};

// Parsing throws on a malformed or blank line, so a damaged log fails the test instead of being
// skipped.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

class AnalyticsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The test server speaks plain HTTP on the local machine, which has to be allowed
        // explicitly.
        engine::Http::SetAllowLoopbackHttp(true);
        // Scripted so that results do not depend on the network of the machine running the tests.
        engine::Reachability::Script(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        // A static switch that outlives the fixture, so it is turned off again for later tests.
        engine::Http::SetAllowLoopbackHttp(false);
    }
    Analytics& analytics() { return SdkModule::Get().analytics(); }
    // Sets the address before initialising, so hits restored from the queue file already have
    // somewhere to go. Call it again after a restart: the same file name is what brings waiting
    // hits back.
    engine::MeasurementClient& Measurement(const std::string& url) {
        auto& m = SdkModule::Get().measurement();
        m.SetUrl(url);
        m.Initialize(engine::Secret{"MP-1"}, "client-7", "Hero City", "0.1.0", "measurement-queue.jsonl");
        return m;
    }
    // The five services and two measurement hits, as a headless run sends them.
    void SendEverything() {
        for (auto s : kFive) analytics().LogEvent(s, "level_start", {{"n", 1}});
        analytics().LogBody(AnalyticsService::Second, "GameData", R"({"admob":{"interstitial":"close_gift"}})");
        auto& m = Measurement(server.Url("/collect"));
        m.SendEventHit("d-category", "T", "Session.start");
        m.SendAppScreenHit("level-Game");
    }
    // As a member it still exists while TearDown runs, so requests in flight do not lose their
    // server early.
    test::LoopbackServer server;
};

TEST_F(AnalyticsTest, ClosedGateLeavesNoEventLogAndSendsNothing) {
    server.Answer("/collect", 200, "");
    SendEverything();
    // Gives a delayed send time to show up before the request count is checked.
    Step(30);
    EXPECT_FALSE(PersistentData::Exists(Analytics::kFile));
    EXPECT_TRUE(analytics().sink().empty());
    EXPECT_EQ(SdkModule::Get().measurement().queued(), 0u);
    EXPECT_EQ(server.requestCount(), 0);
    // One for its event and one for its raw body.
    EXPECT_EQ(PrivacyGate::Dropped("second"), 2);
    EXPECT_EQ(PrivacyGate::Dropped("measurement"), 2);
    // Five events, one body and two measurement hits.
    EXPECT_EQ(PrivacyGate::DroppedTotal(), 8);
}

TEST_F(AnalyticsTest, OpenGateWritesOneJsonLinePerCall) {
    PrivacyGate::SetOpen(true);
    for (auto s : kFive) analytics().LogEvent(s, "level_start", {{"n", 1}});
    analytics().LogBody(AnalyticsService::Second, "GameData", R"({"admob":{"interstitial":"close_gift"}})");
    analytics().AdRevenue(AnalyticsService::Attribution, {{"source", "admob_sdk"}, {"revenue", 0.0015}, {"currency", "USD"}});
    auto lines = Lines(PersistentData::ReadText(Analytics::kFile));
    // Five events, one body and one revenue entry, each on its own line.
    ASSERT_EQ(lines.size(), 7u);
    const char* names[] = {"main", "second", "gameanalytics", "attribution", "engine"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i]["service"], names[i]);
        EXPECT_EQ(lines[i]["event"], "level_start");
        EXPECT_EQ(lines[i]["params"]["n"], 1);
        EXPECT_TRUE(lines[i]["t"].get<std::string>().ends_with("Z"));
    }
    // The body is stored as one string, not as nested JSON, so it comes back character for
    // character.
    EXPECT_EQ(lines[5]["body"], R"({"admob":{"interstitial":"close_gift"}})");
    EXPECT_FALSE(lines[5].contains("params"));
    EXPECT_EQ(lines[6]["event"], "ad_revenue");
    EXPECT_EQ(analytics().sink().size(), 7u);
}

TEST_F(AnalyticsTest, TheLogRotatesAtItsCap) {
    PrivacyGate::SetOpen(true);
    analytics().SetMaxFileBytes(400);
    for (int i = 0; i < 20; ++i) analytics().LogEvent(AnalyticsService::Main, "e" + std::to_string(i));
    std::string current = PersistentData::ReadText(Analytics::kFile);
    std::string older = PersistentData::ReadText(Analytics::kRotatedFile);
    EXPECT_LE(current.size(), 400u);
    EXPECT_LE(older.size(), 400u);
    EXPECT_FALSE(older.empty());
    auto last = Lines(current);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back()["event"], "e19");
    // The older file must end exactly where the current one begins. If the current file holds four
    // lines, e16 to e19, the older one ends with e15, since 19 - 4 = 15.
    EXPECT_EQ(Lines(older).back()["event"], last.empty() ? "" : "e" + std::to_string(19 - int(last.size())));
}

TEST_F(AnalyticsTest, DependencyChecksCanBeMadeToFail) {
    analytics().SetDependencyStatus(AnalyticsService::Main, engine::DependencyStatus::UnavailableOther);
    // Empty until the callback runs, so an answer that never comes fails the comparison instead of
    // matching some default.
    std::optional<engine::DependencyStatus> main, second;
    analytics().CheckDependencies(AnalyticsService::Main, [&](auto s) { main = s; });
    analytics().CheckDependencies(AnalyticsService::Second, [&](auto s) { second = s; });
    StepSeconds(0.5);
    EXPECT_EQ(main, engine::DependencyStatus::UnavailableOther);
    EXPECT_EQ(second, engine::DependencyStatus::Available);
}

TEST_F(AnalyticsTest, GameAnalyticsRemoteValuesArriveOnTheMainThread) {
    EXPECT_EQ(analytics().GameAnalyticsRemoteValue("caroff", "0"), "0");
    // Only scripts what the service will deliver; reads return the fallback until the service is
    // started and the values arrive.
    analytics().SetGameAnalyticsRemoteValues({{"caroff", "2"}});
    int raised = 0;
    analytics().gameAnalyticsRemoteValuesUpdated.Listen([&] { ++raised; });
    analytics().StartGameAnalytics();
    EXPECT_EQ(analytics().GameAnalyticsRemoteValue("caroff", "0"), "0") << "not arrived yet";
    StepSeconds(0.5);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(analytics().GameAnalyticsRemoteValue("caroff", "0"), "2");
    // A key that was not delivered still gives the caller's fallback after the update.
    EXPECT_EQ(analytics().GameAnalyticsRemoteValue("other", "x"), "x");
}

TEST_F(AnalyticsTest, MeasurementHitsGoOutInOrderWithTheClientsFields) {
    PrivacyGate::SetOpen(true);
    server.Answer("/collect", 200, "");
    auto& m = Measurement(server.Url("/collect"));
    m.SendEventHit("d-category", "T", "Session.start");
    // The last argument becomes the ev field. The hit before it passes none, which counts as
    // negative and leaves ev out.
    m.SendEventHit("d-category", "M", "MReceived", 500);
    m.SendAppScreenHit("level-Game");
    ASSERT_TRUE(StepUntil([&] { return server.requestCount() == 3; }));
    auto seen = server.requests();
    EXPECT_NE(seen[0].query.find("ea=T"), std::string::npos);
    EXPECT_NE(seen[0].query.find("el=Session.start"), std::string::npos);
    EXPECT_EQ(seen[0].query.find("ev="), std::string::npos) << "no value when negative";
    EXPECT_NE(seen[1].query.find("ev=500"), std::string::npos);
    EXPECT_NE(seen[2].query.find("t=screenview"), std::string::npos);
    for (auto& s : seen) {
        EXPECT_NE(s.query.find("v=1"), std::string::npos);
        EXPECT_NE(s.query.find("tid=MP-1"), std::string::npos);
        EXPECT_NE(s.query.find("cid=client-7"), std::string::npos);
    }
    // The server counts a request before the client has handled the answer, so the queue needs a
    // little longer to empty, and its file with it.
    StepUntil([&] { return m.queued() == 0; });
    EXPECT_EQ(PersistentData::ReadText("measurement-queue.jsonl"), "");
}

TEST_F(AnalyticsTest, UnsentHitsWaitInTheQueueFileAcrossARestart) {
    PrivacyGate::SetOpen(true);
    // With no network the hits are queued and written to the file but not sent.
    engine::Reachability::Script(engine::NetworkReachability::NotReachable);
    auto& m = Measurement(server.Url("/collect"));
    m.SendEventHit("d-category", "a1");
    m.SendEventHit("d-category", "a2");
    EXPECT_EQ(m.queued(), 2u);
    RestartEngine();
    // Reachability and the gate are set again for the new engine before its client starts, so the
    // restored hits can go out.
    engine::Reachability::Script(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    PrivacyGate::SetOpen(true);
    server.Answer("/collect", 200, "");
    // Fetches the new engine's client; the earlier reference belongs to the one that was shut
    // down.
    Measurement(server.Url("/collect"));
    ASSERT_TRUE(StepUntil([&] { return server.requestCount() == 2; }));
    EXPECT_NE(server.requests()[0].query.find("ea=a1"), std::string::npos);
    EXPECT_NE(server.requests()[1].query.find("ea=a2"), std::string::npos);
}

TEST_F(AnalyticsTest, AFailedSendKeepsTheHitAndStopsTheQueue) {
    PrivacyGate::SetOpen(true);
    server.Answer("/collect", 500, "");
    auto& m = Measurement(server.Url("/collect"));
    m.SendEventHit("d-category", "a1");
    m.SendEventHit("d-category", "a2");
    ASSERT_TRUE(StepUntil([&] { return server.requestCount() >= 1; }));
    // Gives the second hit a chance to go out; it must not, as it would overtake the failed one.
    Step(5);
    EXPECT_EQ(server.requestCount(), 1);
    // The failed hit stays at the head of the queue with the second still behind it.
    EXPECT_EQ(m.queued(), 2u);
}

TEST_F(AnalyticsTest, WithoutAnAddressHitsGoIntoTheEventLog) {
    PrivacyGate::SetOpen(true);
    auto& m = Measurement("");
    m.SendEventHit("SystemInfo_since_v001", "processorCount", "8", 8);
    auto lines = Lines(PersistentData::ReadText(Analytics::kFile));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["service"], "measurement");
    EXPECT_EQ(lines[0]["params"]["ea"], "processorCount");
    // The value is logged as text, as it would appear in a query string, not as a JSON number.
    EXPECT_EQ(lines[0]["params"]["ev"], "8");
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AnalyticsTest, OptedOutClientQueuesNothing) {
    PrivacyGate::SetOpen(true);
    auto& m = Measurement("");
    // Separate from the gate: even with the gate open, this client records nothing. Its hits would
    // otherwise land in the event log, so a missing file proves it.
    m.SetAnalyticsDisabled(true);
    m.SendEventHit("c", "a");
    EXPECT_FALSE(PersistentData::Exists(Analytics::kFile));
}

}  // namespace
