/*
 * Checks what a caller gets from the service settings when a value is secret, missing, of the
 * wrong type or out of range: the default it passed in, not an error. Override lays test values
 * over the settings, and the captured log shows which reads warned and that secret text stays out
 * of it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"
#include "tests/support/Headless.h"

using engine::Log;
using engine::ServiceSettings;

namespace {

using SettingsFileTest = test::HeadlessTest;

TEST_F(SettingsFileTest, SecretsAreReadOnlyAsSecrets) {
    auto& s = ServiceSettings();
    ASSERT_TRUE(s.IsSecretPath("ads.mediation.sdkKey"));
    engine::Secret key = s.GetSecret("ads.mediation.sdkKey");
    EXPECT_EQ(key.value.size(), 86u) << "the placeholder has the key's form";
    // A plain read of a secret path acts as if there were no value, and logs the warning counted
    // below.
    EXPECT_EQ(s.String("ads.mediation.sdkKey", "none"), "none");
    Log::Info("key {}", key);
    EXPECT_EQ(Log::CountContaining("key ***"), 1);
    EXPECT_EQ(Log::CountContaining(key.value), 0);
    EXPECT_EQ(Log::CountContaining("'ads.mediation.sdkKey' is secret", engine::LogLevel::Warning), 1);
}

TEST_F(SettingsFileTest, TypedReadsFallBackOnMissingOrMistypedValues) {
    auto& s = ServiceSettings();
    EXPECT_EQ(s.String("app.productName"), "Hero City");
    // The path exists but holds text, so the number read falls back to 7.
    EXPECT_EQ(s.Int("app.productName", 7), 7);
    EXPECT_EQ(s.Bool("no.such.path", true), true);
    EXPECT_EQ(s.GetSecret("ads.mediation.rewardedUnitId").value.size(), 16u);
    s.Override("network.pingAddress", "127.0.0.1");
    EXPECT_EQ(s.String("network.pingAddress"), "127.0.0.1");
}

TEST_F(SettingsFileTest, ANumberPastItsTypeGivesTheDefaultWithOneWarningNamingThePath) {
    auto& s = ServiceSettings();
    s.Override("device.memoryMb", 4294969796ll);  // 2^32 + 2500: wrapped, it read as 2500
    s.Override("device.huge", 18446744073709551615ull);
    // One below the smallest 32-bit int, so the lower bound is tested as well.
    s.Override("device.small", -2147483649ll);
    s.Override("device.fine", 2500);
    EXPECT_EQ(s.Int("device.memoryMb", 7), 7);
    EXPECT_EQ(s.Int("device.huge", 8), 8);
    EXPECT_EQ(s.Int("device.small", 9), 9);
    EXPECT_EQ(s.Int("device.fine", 0), 2500);
    // Empty text matches any message, so this counts the warnings of all paths: three misfits, and
    // none for 2500.
    EXPECT_EQ(Log::CountContaining("", engine::LogLevel::Warning), 3);
    EXPECT_EQ(Log::CountContaining("service-settings.json: device.memoryMb': 4294969796 does not fit; using 7",
                                   engine::LogLevel::Warning), 1);
}

TEST_F(SettingsFileTest, AMissingFileGivesDefaultsWithOneWarning) {
    engine::SettingsFile missing("no-such-settings.json");
    EXPECT_EQ(missing.String("a.b", "x"), "x");
    EXPECT_EQ(missing.Int("a", 3), 3);
    // Two reads of the missing file still give one warning.
    EXPECT_EQ(Log::CountContaining("'no-such-settings.json' are missing", engine::LogLevel::Warning), 1);
}

}  // namespace
