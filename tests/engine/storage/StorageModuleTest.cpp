/*
 * Checks that pausing and quitting each write the settings store to disk without an explicit save.
 */
#include "engine/storage/StoredSettings.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {
class StorageModuleTest : public test::HeadlessTest {};
}  // namespace

TEST_F(StorageModuleTest, PauseAndQuitSaveTheStore) {
    StoredSettings::Current().SetInt("paused", 1);
    engine().SimulatePause(true);
    // A second store opened from the folder sees only what was saved, not the value in memory.
    EXPECT_EQ(StoredSettings::Open(folder())->GetInt("paused"), 1);

    StoredSettings::Current().SetString("quit", "yes");
    RestartEngine();  // the quit saves before the store is reopened
    EXPECT_EQ(StoredSettings::Current().GetString("quit"), "yes");
}
