// The player's counters as the game keeps them: the start-up scene's manager,
// its save step and full saves, the display mirrors, the VIP bonus and the
// level curve of the game scene's level keeper.
#include <climits>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/character/info/LevelManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/world/DayNightManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/Achievement.h"
#include "game/missions/GameEventManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/UIGame.h"
#include "tests/support/FirstRun.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using K = PlayerInfoType;
using PIM = PlayerInfoManager;

namespace {

// Exercises the player's counters through the static calls of their manager and compares up to
// three places: the live value, the profile on disk and the mirror in the settings. The manager
// comes with the start-up scene, so every test boots before touching a counter. Parameterised
// tables cover the arithmetic, the triggers of a full save and the sky choice. The level tests add
// a recorder to the quest dispatcher to see which level-ups are passed on.
class PlayerInfoTest : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        test::SkipFirstRunBenchmark();  // not about the first run: the menu stays the menu
    }
};

// One row of the table: the counter starts at `start` under VIP level `vip`, then `amount` is
// added with or without the bonus. The label becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct ChangeCase {
    const char* label;
    K kind;
    int32_t vip;
    int32_t start;
    int32_t amount;
    bool bonus;
    int32_t expected;
};

class PlayerInfoChange : public PlayerInfoTest, public testing::WithParamInterface<ChangeCase> {};

}  // namespace

// The VIP level is set before the change because the bonus is worked out from it. At level 3, 1000
// money gains 30 percent and gives 1300, while 1000 experience gains 60 percent and gives 1600.
// SetInfoValue places the starting value without a bonus.
TEST_P(PlayerInfoChange, AddsWithTheBonusAndClampsInSixtyFourBits) {
    const ChangeCase& c = GetParam();
    Boot();
    PIM::SetVipLevel(c.vip);
    PIM::SetInfoValue(c.kind, c.start);
    PIM::ChangeInfoValue(c.kind, c.amount, c.bonus);
    EXPECT_EQ(PIM::GetInfoValue(c.kind), c.expected);
}

// The limits differ by counter: money stops at 2147000000, spent money at -1000000 and the level
// at 50. The INT_MAX row reaches 4294482647 before the clamp. In the next row the level 10 bonus
// doubles 2000000000 to 4000000000, so the amount alone no longer fits 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Counters, PlayerInfoChange,
    testing::Values(ChangeCase{"MoneyWithBonus", K::Money, 3, 0, 1000, true, 1300},
                    ChangeCase{"MoneyWithoutBonus", K::Money, 3, 0, 1000, false, 1000},
                    ChangeCase{"ExperienceWithBonus", K::Experience, 3, 0, 1000, true, 1600},
                    ChangeCase{"MoneyStopsAtItsLimit", K::Money, 0, 2146999000, 5000, false, 2147000000},
                    // current + amount past 32 bits once wrapped to a negative balance
                    ChangeCase{"MoneyPastThirtyTwoBits", K::Money, 0, 2146999000, INT_MAX, false, 2147000000},
                    ChangeCase{"BonusPastThirtyTwoBits", K::Money, 10, 2146999000, 2000000000, true, 2147000000},
                    ChangeCase{"SpentMoneyGoesNegative", K::TotalSpentMoney, 0, 0, -2000000, false, -1000000},
                    ChangeCase{"LevelStopsAtFifty", K::LvL, 0, 50, 1, false, 50}),
    [](const testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.label); });

// Money earns 10 percent a level and experience 20, so level 3 gives 30 and 60. Spent money has no
// percentage, so a bonus leaves it as it is.
TEST_F(PlayerInfoTest, TheVipMultiplierIsTheKindsPercentTimesTheLevel) {
    Boot();
    PIM::SetVipLevel(3);
    EXPECT_FLOAT_EQ(PIM::GetVipMult(K::Money), 30.f);
    EXPECT_FLOAT_EQ(PIM::GetVipMult(K::Experience), 60.f);
    EXPECT_FLOAT_EQ(PIM::GetVipMult(K::TotalSpentMoney), 0.f);
}

TEST_F(PlayerInfoTest, AFreshProfileStartsWithFiftyAndTenAndKeepsThemOverARestart) {
    Boot();
    EXPECT_EQ(PIM::Money(), 50);
    EXPECT_EQ(PIM::Gems(), 10);
    // The default of -1 keeps a missing key from passing as a stored value.
    EXPECT_EQ(Settings().GetInt("Money", -1), 50);
    EXPECT_EQ(Settings().GetInt("Gems", -1), 10);
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(50)) << "a seeded start is saved whole";
    Reboot();
    EXPECT_EQ(PIM::Money(), 50);
    EXPECT_EQ(PIM::Gems(), 10);
}

TEST_F(PlayerInfoTest, ALostMirrorKeepsTheBalanceAndIsWrittenAgain) {
    Boot();
    PIM::SetMoney(5000);
    Settings().DeleteKey("Money");
    // Saved so that the deletion itself lasts through the restart.
    Settings().Save();
    Reboot();
    // The profile still holds 5000, so the start must not seed 50 over it but copy the balance
    // back into the mirror.
    EXPECT_EQ(PIM::Money(), 5000) << "seeding looked only at the mirror";
    EXPECT_EQ(Settings().GetInt("Money", -1), 5000);
}

// A small rise stays in memory until the step of 1000 is reached: from a stored 0, 999 leaves the
// file at 0 and one more writes 1000. A fall is written whatever its size, since a lost write
// would hand spent money back. The mirror in the settings follows every change at once.
TEST_F(PlayerInfoTest, RisesAreWrittenAtTheStepAndFallsAtOnce) {
    Boot();
    PIM::SetMoney(0);
    PIM::ChangeInfoValue(K::Money, 999, false);
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(0));
    EXPECT_EQ(Settings().GetInt("Money"), 999);
    PIM::ChangeInfoValue(K::Money, 1, false);
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(1000));
    EXPECT_EQ(Settings().GetInt("Money"), 1000);

    PIM::ChangeInfoValue(K::Money, 4000, false);
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(5000));
    PIM::ChangeInfoValue(K::Money, -4000, false);  // a purchase
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(1000)) << "a crash now would give the 4000 back";
    EXPECT_EQ(Settings().GetInt("Money"), 1000);
}

namespace {

// The trigger is a plain function pointer, so the lambdas in the table cannot capture and get the
// running test as their argument.
struct SaveCase {
    const char* label;
    void (*trigger)(test::GameFlowTest&);
};

class FullSave : public PlayerInfoTest, public testing::WithParamInterface<SaveCase> {};

// Moves every counter by a step too small for the save step to write it.
void NudgeEveryCounter() {
    // Walks the enum's reflected members instead of a written list, so a counter added to the enum
    // is covered without a change here.
    for (const auto& m : Game::GlobalComponent::Serialization::TypeOf<PlayerInfoType>().enumMembers) {
        PIM::ChangeInfoValue(static_cast<K>(m.value), 5, false);
    }
}

}  // namespace

TEST_P(FullSave, StoresAllTenCounters) {
    Boot();
    // The HUD is up before the game scene loads, as the scene's load order has it.
    GameObject* hud = GameObject::Create("HUD");
    // Made by hand and kept through the load by the next line, because loading a scene would
    // otherwise destroy it along with the old one.
    hud->AddComponent<Game::UI::UIGame>();
    DontDestroyOnLoad(hud);
    Load("Game");
    NudgeEveryCounter();
    // Proves that the file lags behind before the trigger fires. Without this the loop below could
    // pass with a trigger that saves nothing.
    EXPECT_NE(OnDisk("MoneyPlayerInfo"), IntText(PIM::Money()));
    GetParam().trigger(*this);
    for (const auto& m : Game::GlobalComponent::Serialization::TypeOf<PlayerInfoType>().enumMembers) {
        const auto kind = static_cast<K>(m.value);
        // The kind's own profile key is used, and the member's name in the message tells which
        // counter was left out.
        EXPECT_EQ(OnDisk(PIM::InfoKey(kind)), IntText(PIM::GetInfoValue(kind))) << m.name;
    }
}

// Three separate ways into the same full save: leaving the game scene, the application going to
// the background, and the pause panel's event, which is raised directly without opening the panel.
INSTANTIATE_TEST_SUITE_P(
    Triggers, FullSave,
    testing::Values(SaveCase{"GameUnloaded", [](test::GameFlowTest& t) { t.Load("Menu"); }},
                    SaveCase{"ApplicationPaused", [](test::GameFlowTest& t) { t.engine().SimulatePause(true); }},
                    SaveCase{"PausePanelOpened",
                             [](test::GameFlowTest&) { Game::UI::UIGame::Instance()->OnPausePanelOpen.Invoke(); }}),
    [](const testing::TestParamInfo<SaveCase>& i) { return std::string(i.param.label); });

TEST_F(PlayerInfoTest, MenuAndGameCountReceivedGemsAndMoney) {
    Boot();
    Load("Menu");
    // Taken as baselines, since the totals need not be zero after the start.
    const int32_t gems = PIM::AllRecievedGems();
    const int32_t money = PIM::TotalReceivedMoney();
    PIM::ChangeInfoValue(K::Gems, 5, false);
    PIM::ChangeInfoValue(K::Gems, -3, false);
    PIM::ChangeInfoValue(K::Money, 100, false);
    PIM::ChangeInfoValue(K::Money, -40, false);
    // Only rises count as received: 5 gems in and 3 out add 5 to the total, and 100 money in and
    // 40 out add 100.
    EXPECT_EQ(PIM::AllRecievedGems(), gems + 5);
    EXPECT_EQ(PIM::TotalReceivedMoney(), money + 100);
    Load("Game");  // the lists are emptied with the menu and made again
    PIM::ChangeInfoValue(K::Gems, 2, false);
    // The expected total is 5 + 2. A listener left over from the menu beside the new one would
    // count the 2 twice and give 9.
    EXPECT_EQ(PIM::AllRecievedGems(), gems + 7);
}

TEST_F(PlayerInfoTest, AListenerEndsWithItsSubscriberAndWithTheScene) {
    Boot();
    Load("Menu");
    int heardBySubscriber = 0;
    int heardPlain = 0;
    GameObject* screen = GameObject::Create("MoneyLabel");
    // The object passed last ties this listener to its life, while the listener after it has no
    // owner and is tied to the scene alone.
    PIM::AddOnValueChangedEvent(K::Money, [&](int32_t) { ++heardBySubscriber; }, screen);
    PIM::AddOnValueChangedEvent(K::Money, [&](int32_t) { ++heardPlain; });
    PIM::ChangeInfoValue(K::Money, 1, false);
    EXPECT_EQ(heardBySubscriber, 1);
    Object::Destroy(screen);
    // Destroy takes effect at the end of the frame, so one step has to pass before the listener
    // can be expected gone.
    Step(1);
    PIM::ChangeInfoValue(K::Money, 1, false);
    EXPECT_EQ(heardBySubscriber, 1) << "the destroyed label was still called";
    EXPECT_EQ(heardPlain, 2);
    Load("Game");
    PIM::ChangeInfoValue(K::Money, 1, false);
    // Still 2, because the load dropped the listener without an owner as well.
    EXPECT_EQ(heardPlain, 2);
}

TEST_F(PlayerInfoTest, ANewGameReloadsTheLiveManager) {
    Boot();
    PIM::SetMoney(5000);
    PIM::SetLevel(7);
    PIM::SetAllRecievedGems(42);
    PIM::ClearPlayerInfo();
    // A new game starts at 0 money, not at the 50 of a fresh install, and at level 1.
    EXPECT_EQ(PIM::Money(), 0);
    EXPECT_EQ(PIM::Level(), 1);
    // The gem balance is restored from the total ever received, so the 42 survive the clearing and
    // are given back in full.
    EXPECT_EQ(PIM::Gems(), 42);
    EXPECT_EQ(PIM::AllRecievedGems(), 42);
    EXPECT_EQ(Settings().GetInt("Money", -1), 0);
    EXPECT_EQ(Settings().GetInt("Gems", -1), 42);
}

TEST_F(PlayerInfoTest, ALaterCopyOfTheManagerGoesAway) {
    Boot();
    PlayerInfoManager* first = PIM::Instance();
    ASSERT_NE(first, nullptr);
    GameObject* copy = GameObject::Create("PlayerInfoManager2");
    copy->AddComponent<PlayerInfoManager>();
    // The copy needs a frame to remove itself, after which neither the instance pointer nor a
    // search by name may lead to it.
    Step(1);
    EXPECT_EQ(PIM::Instance(), first);
    EXPECT_EQ(GameObject::Find("PlayerInfoManager2"), nullptr);
    Load("Game");
    EXPECT_EQ(PIM::Instance(), first) << "the first copy survives loads";
}

namespace {

// Hears the level-ups the dispatcher passes to its achievements.
class LevelRecorder final : public Achievement {
public:
    // Kept in order of arrival, so a test can check the sequence of levels as well as their
    // number.
    void GetLevelEvent(int32_t level) override { levels.push_back(level); }
    std::vector<int32_t> levels;
};

// Boots, loads the game scene and places the recorder among the dispatcher's active achievements,
// so that level-ups reach it by the game's own route.
class LevelTest : public PlayerInfoTest {
protected:
    void SetUp() override {
        PlayerInfoTest::SetUp();
        Boot();
        Load("Game");
        using Game::GlobalComponent::Qwest::GameEventManager;
        events_ = GameEventManager::Instance();
        // Uses the scene's dispatcher where there is one and makes one otherwise, so there is
        // always a place for the recorder.
        if (!events_) events_ = GameObject::Create("GameEventManager")->AddComponent<GameEventManager>();
        recorder_ = GameObject::Create("LevelRecorder")->AddComponent<LevelRecorder>();
        events_->activeAchievements.emplace_back(recorder_);
        ASSERT_NE(LevelManager::Instance(), nullptr);
    }
    std::vector<int32_t> LevelEvents() { return recorder_ ? recorder_->levels : std::vector<int32_t>{}; }
    // Both pointers refer to components of the loaded scene and do not own them, so they must not
    // be used once another scene is loaded.
    Game::GlobalComponent::Qwest::GameEventManager* events_ = nullptr;
    LevelRecorder* recorder_ = nullptr;
};

}  // namespace

// The base is multiplied by 1.1 for every level and the fraction dropped: level 4 gives 1464.1,
// hence 1464. A new player is at level 1, so the next threshold is 1100.
TEST_F(LevelTest, ThresholdsGrowByTenPercentTruncated) {
    LevelManager& levels = *LevelManager::Instance();
    EXPECT_EQ(levels.CalculateExpForLvl(0, 1000), 1000);
    EXPECT_EQ(levels.CalculateExpForLvl(1, 1000), 1100);
    EXPECT_EQ(levels.CalculateExpForLvl(2, 1000), 1210);
    EXPECT_EQ(levels.CalculateExpForLvl(3, 1000), 1331);
    EXPECT_EQ(levels.CalculateExpForLvl(4, 1000), 1464);
    EXPECT_EQ(levels.ExpForNextLevel, 1100);
}

TEST_F(LevelTest, ExperienceRisesThroughSeveralLevelsAtOnce) {
    LevelManager& levels = *LevelManager::Instance();
    int actions = 0;
    levels.OnLevelUpAction.Listen([&] { ++actions; });
    // Starting from level 1 with no experience, 2500 - 1100 leaves 1400 at level 2, and 1400 -
    // 1210 leaves 190 at level 3. That is less than 1331, so the rise stops there with two points,
    // two events and two actions.
    levels.AddExperience(2500, false);
    EXPECT_EQ(PIM::Level(), 3);
    EXPECT_EQ(PIM::Experience(), 190);
    EXPECT_EQ(PIM::UpgradePoints(), 2);
    EXPECT_EQ(levels.ExpForNextLevel, 1331);
    EXPECT_EQ(LevelEvents(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(actions, 2);
}

// The cap holds the level at 50 but not the rest of the step: the point is granted and the event
// is sent with 50 again.
TEST_F(LevelTest, ALevelUpAtTheTopStillGrantsAPoint) {
    PIM::SetLevel(50);
    PIM::SetUpgradePoints(4);
    LevelManager::Instance()->LevelUp();
    EXPECT_EQ(PIM::Level(), 50);
    EXPECT_EQ(PIM::UpgradePoints(), 5);
    EXPECT_EQ(LevelEvents(), (std::vector<int32_t>{50}));
}

namespace {
// `sky` is an index into the level keeper's skies; the two flags are what the scene should show
// for it.
struct SkyCase {
    int32_t sky;
    bool flare;
    bool night;  // the day-and-night turn starts in the night
};
class GameSky : public PlayerInfoTest, public testing::WithParamInterface<SkyCase> {};
}  // namespace

TEST_P(GameSky, TheLevelKeeperPutsUpTheMenusSky) {
    Boot();
    ASSERT_NE(Data_Darnwick::instance(), nullptr) << "the start-up scene's data object";
    // Set between Boot and Load: the data object comes with the start-up scene, and the level
    // keeper reads the choice as the game scene starts.
    Data_Darnwick::instance()->Sky = GetParam().sky;
    Load("Game");
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    // The size is checked first because the parameter indexes this list directly.
    ASSERT_EQ(levels->Sky.size(), 4u);
    EXPECT_EQ(RenderSettings::skybox(), levels->Sky[static_cast<size_t>(GetParam().sky)]);
    auto* flare = levels->DirectionalLight.get()->GetComponent<LensFlare>();
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->enabled(), GetParam().flare);
    auto* cycle = Game::GlobalComponent::DayNightManager::Instance();
    ASSERT_NE(cycle, nullptr);
    using Game::GlobalComponent::LightingModes;
    // Comparing two truth values covers both directions: the night sky must start in the night
    // phase, and the day skies must not.
    EXPECT_EQ(Game::GlobalComponent::DayNightManager::PhaseOf(cycle->SunAngle) == LightingModes::Night,
              GetParam().night);
    EXPECT_EQ(cycle->m_Daystatus == Game::GlobalComponent::DayStatus::Night, GetParam().night) << "the lit windows";
}

// Skies 0 and 2 are day skies with the sun's flare on; sky 3 turns the flare off and starts at
// night.
INSTANTIATE_TEST_SUITE_P(Skies, GameSky, testing::Values(SkyCase{0, true, false}, SkyCase{2, true, false}, SkyCase{3, false, true}));
