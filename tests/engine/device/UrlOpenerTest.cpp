/*
 * Checks which links may be opened. A link needs the https scheme and a host named in
 * urlOpener.allowedHosts; the tests read the outcome from the return value, the recorded list and
 * the log. Opened links are recorded as they were passed in, while refused ones leave a warning
 * and no record.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"
#include "tests/support/Headless.h"

using engine::UrlOpener;

namespace {

class UrlOpenerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // The base goes first because an engine start drops settings overrides, and the hosts must
        // still be there when the test runs.
        HeadlessTest::SetUp();
        engine::ServiceSettings().Override("urlOpener.allowedHosts", {"store.example", "www.herocity.example"});
    }
};

struct UrlCase {
    const char* url;
    bool opened;
};

class OpensOnlyAllowedLinks : public UrlOpenerTest, public testing::WithParamInterface<UrlCase> {};

TEST_P(OpensOnlyAllowedLinks, AndRecordsThem) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(UrlOpener::Open(c.url), c.opened) << c.url;
    auto recorded = UrlOpener::Recorded();
    if (c.opened) {
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0], c.url);
        EXPECT_EQ(engine::Log::CountContaining(std::string("Open URL: ") + c.url), 1);
    } else {
        EXPECT_TRUE(recorded.empty()) << c.url;
        EXPECT_EQ(engine::Log::CountContaining("Open URL refused", engine::LogLevel::Warning), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpensOnlyAllowedLinks,
    testing::Values(UrlCase{"https://store.example/details?id=com.herocity.game", true},
                    UrlCase{"HTTPS://Store.Example:443/dev", true},
                    UrlCase{"https://www.herocity.example", true},
                    UrlCase{"file:///etc/passwd", false},
                    UrlCase{"javascript:alert(1)", false},
                    UrlCase{"http://store.example/details", false},
                    UrlCase{"https://evil.example/", false},
                    UrlCase{"https://store.example.evil.example/", false},
                    UrlCase{"https://store.example@evil.example/", false},
                    UrlCase{"https://store.example/a b", false},
                    UrlCase{"https://store.example\\@evil.example/", false},
                    UrlCase{"", false}));

TEST_F(UrlOpenerTest, ApplicationOpenUrlGoesThroughTheOpener) {
    EXPECT_TRUE(engine::Application::OpenURL("https://store.example/x"));
    EXPECT_FALSE(engine::Application::OpenURL("ftp://store.example/x"));
    // The ftp link names an allowed host but fails on its scheme, so the one record is the https
    // link.
    EXPECT_EQ(UrlOpener::Recorded().size(), 1u);
}

TEST_F(UrlOpenerTest, NoHostIsAllowedUntilTheSettingsNameOne) {
    // Takes away the hosts that SetUp added, so even a link that opens in the other tests is
    // refused.
    engine::ServiceSettings().ClearOverrides();
    EXPECT_FALSE(UrlOpener::Open("https://store.example/x"));
}

}  // namespace
