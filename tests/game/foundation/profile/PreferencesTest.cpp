/*
 * Checks the Preferences singleton against a real store: its defaults, which setters write to
 * disk, and how level keys depend on the current mode. The instance keeps values in memory, so
 * tests reset it whenever it has to read the store anew.
 */
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/storage/StoredSettings.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/support/Headless.h"

using engine::StoredSettings;

namespace {
class PreferencesTest : public test::HeadlessTest {
protected:
    // The singleton outlives a test, so it is dropped both after the base set-up and before the
    // base tear-down.
    void SetUp() override {
        HeadlessTest::SetUp();
        Preferences::ResetInstance();
    }
    void TearDown() override {
        Preferences::ResetInstance();
        HeadlessTest::TearDown();
    }
};
}  // namespace

TEST_F(PreferencesTest, FreshStoreGivesDefaultsAndSettingCoinsRewritesAllNineKeys) {
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.GameMode(), 0);
    EXPECT_EQ(p.GetLevelSelected(), 1);
    EXPECT_EQ(p.GetLevelUnlock(), 1);
    p.SetGameSky(3);  // in memory only
    p.SetCoins(5);
    auto reopened = StoredSettings::Open(folder());
    EXPECT_EQ(reopened->GetInt("coins"), 5);
    EXPECT_EQ(reopened->GetInt("gameSky"), 3);
    EXPECT_EQ(reopened->GetString("unlockedItems"), "0");
    for (const char* key : {"gameMode", "score", "rateUs", "itemselected", "unlockedAll", "freeModeVideo"}) {
        EXPECT_TRUE(reopened->HasKey(key)) << key;
    }
}

// The mode must be stored before the instance first reads it. Level 4 belongs to mode 2, so
// switching to mode 1 gives the default 1.
TEST_F(PreferencesTest, PerModeLevelKeysFollowTheModeInMemory) {
    StoredSettings::Current().SetInt("gameMode", 2);  // as the start-up scene stores it
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.GameMode(), 2);
    p.SetLevelSelected(4);
    EXPECT_EQ(StoredSettings::Current().GetInt("level 2"), 4);
    EXPECT_EQ(p.GetLevelSelected(), 4);
    p.SetGameMode(1);
    EXPECT_EQ(p.GetLevelSelected(), 1);
}

TEST_F(PreferencesTest, AnUnlockedLevelSurvivesTheGameBeingKilled) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        StoredSettings::SetCurrent(StoredSettings::Open(folder()));
        Preferences::ResetInstance();
        Preferences::Instance().SetLevelUnlock(7);
        // No exit code runs after SIGKILL, so the level must already be on disk.
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    RestartEngine();
    Preferences::ResetInstance();
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 7);
}
