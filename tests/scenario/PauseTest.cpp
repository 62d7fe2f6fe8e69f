// Pause and resume over the engine's time scale, and the screenshot name.
#include <vector>

#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/sound/SoundManager.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using Game::Managers::SoundManager;

namespace {
// Checks that the game's pause is one holder among several on the engine's time scale: a resume
// ends the game's own pause, leaves another holder's in place, and a pause held at a restart does
// not come back. Pausing also refreshes the saved counters, and resuming announces the sound
// value. The last test pins the screen size and the clock to check an exact file name.
class PauseTest : public test::GameFlowTest {};
}  // namespace

TEST_F(PauseTest, ResumingFromTheTutorialsSlowMotionRunsAtOne) {
    Boot();
    Load("Game");
    PlayerInfoManager::SetMoney(1234);
    // The wrong value is planted after SetMoney, so the 1234 read below can only have been written
    // by PauseGame.
    Settings().SetInt("Money", 1);  // a stale mirror
    Time::SetTimeScale(0.2f);
    GameplayUtils::PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(Settings().GetInt("Money"), 1234);
    EXPECT_EQ(Settings().GetInt("Gems"), PlayerInfoManager::Gems());
    const float before = Time::time();
    Step(10);
    // Exact equality is meant: at a scale of 0, ten frames add nothing to game time.
    EXPECT_EQ(Time::time(), before) << "the game ran on while paused";

    SoundManager::instance().SetGameSoundMuted(true);
    std::vector<float> gameSound;
    // Subscribed after the mute, so the list holds what the resume announces, which must be
    // exactly one value.
    Subscription heard = SoundManager::instance().GameSoundChanged.Subscribe([&](float v) { gameSound.push_back(v); });
    GameplayUtils::ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_EQ(gameSound, (std::vector<float>{SoundManager::instance().GetSoundValue()})) << "the game sounds stay muted";
    Time::SetTimeScale(0.5f);
    // Slow motion is not a pause: at 0.5 the game still runs.
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(PauseTest, AnotherHoldersPauseOutlivesTheResume) {
    Boot();
    // This handle keeps the scale at 0 until Release, whatever the game's own pause does
    // meanwhile.
    TimeScaleRequest modal = TimeScale::Pause();
    GameplayUtils::PauseGame();
    GameplayUtils::ResumeGame(true);
    EXPECT_TRUE(GameplayUtils::OnPause()) << "the resume released another holder's pause";
    modal.Release();
    EXPECT_EQ(Time::timeScale(), 1.f);
    GameplayUtils::PauseGame();
    GameplayUtils::PauseGame();  // twice, yet one resume ends it
    GameplayUtils::ResumeGame();
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(PauseTest, APauseHeldAtARestartDoesNotReachTheNextRun) {
    Boot();
    GameplayUtils::PauseGame();
    Reboot();
    EXPECT_FALSE(GameplayUtils::OnPause());
    TimeScaleRequest modal = TimeScale::Pause();
    // The new run has made no pause of its own, so this resume has nothing to release and the
    // modal's pause must stand.
    GameplayUtils::ResumeGame();
    EXPECT_TRUE(GameplayUtils::OnPause()) << "the old run's pause released the new one's";
}

TEST_F(PauseTest, TheScreenshotIsNamedBySizeAndTwelveHourLocalTime) {
    Boot();
    Screen::SetResolution(1280, 720);
    WallClock::SetLocalOffsetOverride(3600);
    // With size, offset and time fixed, the name is the same on every machine: 2025-02-01 15:04:05
    // becomes 250201-030405, the hour 15 turning into 03.
    WallClock::SetFixed(WallClock::FromLocal(CivilTime{2025, 2, 1, 15, 4, 5}));
    const std::string file = GameplayUtils::PerformScreenshot(0);
    // The clock is shared state, so it is put back before the checks and later tests see real
    // time.
    WallClock::Reset();
    EXPECT_EQ(file, (folder() / "screen-1280x720-250201-030405.png").string());
    EXPECT_EQ(Log::CountContaining("screen-1280x720-250201-030405.png"), 1);
}
