/*
 * Checks that remote settings are fetched, activated and read back, with registered defaults
 * filling whatever the fetch did not supply. A typical test puts a JSON configuration in a
 * persistent file or behind a loopback server, fetches it by stepping frames, activates it and
 * then reads single values. Fetched values stay out of sight until activation, so the order fetch,
 * activate, step, read matters. The module, the loopback switch and the service settings are
 * reached through global access points that the tests share.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "tests/support/Headless.h"
#include "tests/support/LoopbackServer.h"

using engine::FetchStatus;
using engine::RemoteConfig;
using engine::SdkModule;

namespace {

// The values are picked so that a fetched one can be told from its default: tests serve 45 for
// adFrequancy, false for showBanner and 120 for adtime. The key anr is left out on purpose, to
// show how a key without a default reads.
const nlohmann::json kDefaults = {{"adFrequancy", 0}, {"showBanner", true}, {"adtime", 90}};

class RemoteConfigTest : public test::HeadlessTest {
protected:
    void TearDown() override {
        // The loopback switch is static and would carry over to the next test, so it is turned off
        // here even for tests that never turned it on.
        HeadlessTest::TearDown();
        engine::Http::SetAllowLoopbackHttp(false);
    }
    RemoteConfig& config() { return SdkModule::Get().remoteConfig(); }
    // While false, FetchAndWait switches the served asset off, so a fetch with neither file nor
    // address has nothing to fall back on and must fail. Set it before the first fetch.
    bool keepAsset = false;
    // Returns the status handed to the fetch callback, or nullopt if stepping ended before the
    // callback ran; callers therefore assert that there is a status before they compare it. The
    // defaults are registered anew on each call.
    std::optional<FetchStatus> FetchAndWait(double cacheAge = 0) {
        std::optional<FetchStatus> got;
        if (!keepAsset) config().SetAsset("");  // the data folder's served configuration off
        config().SetDefaults(kDefaults);
        config().Fetch(cacheAge, [&](FetchStatus s) { got = s; });
        StepUntil([&] { return got.has_value(); });
        return got;
    }
};

TEST(ConfigValueTest, ALongPastInt64ReadsAsZeroWithOneLineNamingTheKey) {
    struct Case {
        nlohmann::json value;
        int64_t expected;
        int warnings;
    };
    // Numbers that fit are cut towards zero, and numeric text is parsed. 1e30 and
    // 18446744073709551615 (2^64 - 1) lie above the int64 maximum of about 9.22e18, so they read
    // as 0 with one warning, as do the texts for infinity and not-a-number. The first value is
    // 2^53 + 1, which a detour through double would turn into 9007199254740992.
    const Case cases[] = {
        {9007199254740993ll, 9007199254740993ll, 0},  // past double's exact whole numbers
        {-12.7, -12, 0},
        {"42", 42, 0},
        {1e30, 0, 1},
        {18446744073709551615ull, 0, 1},
        {"1e30", 0, 1},
        {"nan", 0, 1},
        {"-inf", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Counts below are per case, so lines captured for the case before have to go first.
        engine::Log::ClearCapture();
        const engine::ConfigValue v{c.value, engine::ValueSource::Remote, "adtime"};
        EXPECT_EQ(v.LongValue(), c.expected);
        EXPECT_EQ(engine::Log::CountContaining("", engine::LogLevel::Warning), c.warnings);
        // The quoted label ends in the key given as the third field of the ConfigValue, so the
        // warning tells which setting could not be read.
        EXPECT_EQ(engine::Log::CountContaining("'remote configuration adtime'", engine::LogLevel::Warning), c.warnings);
    }
}

TEST_F(RemoteConfigTest, FetchesTheFileAndRaisesUpdatedOnTheMainThreadAfterActivate) {
    // 90.9 shows the cut to a whole number, anr has no default, and showBanner is missing so that
    // its default has to step in.
    engine::PersistentData::WriteText(RemoteConfig::kFile, R"({"adFrequancy": 45, "adtime": 90.9, "anr": true})");
    EXPECT_EQ(config().lastFetchStatus(), FetchStatus::NoFetchYet);
    auto status = FetchAndWait();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, FetchStatus::Success);
    EXPECT_EQ(config().lastFetchStatus(), FetchStatus::Success);
    EXPECT_EQ(config().GetValue("adFrequancy").LongValue(), 0) << "not active before Activate";

    std::vector<std::string> changed;
    std::thread::id raisedOn;
    // Listening starts after the fetch and before Activate, so the keys recorded here come from
    // the activation.
    config().updated.Listen([&](const std::vector<std::string>& keys) {
        changed = keys;
        raisedOn = std::this_thread::get_id();
    });
    std::optional<bool> activated;
    config().Activate([&](bool c) { activated = c; });
    ASSERT_TRUE(StepUntil([&] { return activated.has_value(); }));
    EXPECT_TRUE(*activated);
    // showBanner is not listed, as the file does not hold it. adtime is listed although LongValue
    // gives 90 both for the default 90 and for the fetched 90.9.
    EXPECT_EQ(changed, (std::vector<std::string>{"adFrequancy", "adtime", "anr"}));
    // The test thread runs the frames and so stands for the main thread; a listener called from a
    // fetching thread would leave another id.
    EXPECT_EQ(raisedOn, std::this_thread::get_id());
    EXPECT_EQ(config().GetValue("adFrequancy").DoubleValue(), 45);
    EXPECT_EQ(config().GetValue("adtime").LongValue(), 90);
    EXPECT_TRUE(config().GetValue("anr").BooleanValue());
    EXPECT_TRUE(config().GetValue("showBanner").BooleanValue()) << "defaults fill the rest";
    EXPECT_EQ(config().GetValue("showBanner").source, engine::ValueSource::Default);
}

struct FailCase {
    const char* name;
    int serverStatus;  // 0: no address configured
    const char* file;  // nullptr: no file
};

class RemoteConfigFails : public RemoteConfigTest, public testing::WithParamInterface<FailCase> {};

// Each case ends in Failure by its own route, and activating after that must leave the defaults as
// they were. Only a case with a server status gets an address, so the other two depend on the file
// alone.
TEST_P(RemoteConfigFails, AndTheDefaultsStay) {
    test::LoopbackServer server;
    const FailCase& c = GetParam();
    if (c.file) engine::PersistentData::WriteText(RemoteConfig::kFile, c.file);
    if (c.serverStatus) {
        engine::Http::SetAllowLoopbackHttp(true);
        // The body is valid JSON, so only the 500 status can make this fetch fail.
        server.Answer("/config", c.serverStatus, "{}");
        engine::ServiceSettings().Override("remoteConfig.url", server.Url("/config"));
    }
    auto status = FetchAndWait();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, FetchStatus::Failure);
    EXPECT_EQ(config().lastFetchStatus(), FetchStatus::Failure);
    config().Activate();
    // Activate gets no callback here, so there is nothing to wait for; two frames give a wrongly
    // accepted configuration time to show.
    Step(2);
    EXPECT_EQ(config().GetValue("adtime").LongValue(), 90);
    EXPECT_FALSE(config().GetValue("anr").BooleanValue()) << "no default registered: off";
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteConfigFails,
                         testing::Values(FailCase{"NoFileNoAddress", 0, nullptr},
                                         FailCase{"LoopbackServerError", 500, nullptr},
                                         FailCase{"DamagedFile", 0, "{not json"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, AnAddressIsFetchedOverHttp) {
    test::LoopbackServer server;
    engine::Http::SetAllowLoopbackHttp(true);
    // false is the opposite of the showBanner default, so reading it back proves that the served
    // value arrived.
    server.Answer("/config", 200, R"({"showBanner": false})", "application/json");
    engine::ServiceSettings().Override("remoteConfig.url", server.Url("/config"));
    auto status = FetchAndWait();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, FetchStatus::Success);
    config().Activate();
    Step();
    EXPECT_FALSE(config().GetValue("showBanner").BooleanValue());
}

TEST_F(RemoteConfigTest, WithoutAFileTheServedAssetIsFetchedAndAFileWins) {
    keepAsset = true;
    ASSERT_EQ(FetchAndWait(), FetchStatus::Success) << "the data folder's services/remote-config.json";
    config().Activate();
    Step(2);
    EXPECT_EQ(config().GetValue("adtime").LongValue(), 90);
    EXPECT_FALSE(config().GetValue("anr").BooleanValue());
    // 120 differs from the default of 90, so the second round can only pass if the file was read
    // in place of the asset.
    engine::PersistentData::WriteText(RemoteConfig::kFile, R"({"adtime": 120})");
    ASSERT_EQ(FetchAndWait(), FetchStatus::Success);
    config().Activate();
    Step(2);
    EXPECT_EQ(config().GetValue("adtime").LongValue(), 120);
}

TEST_F(RemoteConfigTest, AFreshFetchIsReusedWithinItsCacheAge) {
    engine::PersistentData::WriteText(RemoteConfig::kFile, R"({"adtime": 120})");
    ASSERT_EQ(FetchAndWait(), FetchStatus::Success);
    // With the file gone and the asset off, a success can only come from the result already held:
    // the age limit of 3600 accepts it, the limit of 0 does not.
    engine::PersistentData::Delete(RemoteConfig::kFile);
    EXPECT_EQ(FetchAndWait(3600), FetchStatus::Success) << "reused";
    EXPECT_EQ(FetchAndWait(0), FetchStatus::Failure) << "0 always asks again";
}

}  // namespace
