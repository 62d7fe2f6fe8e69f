// The player manager as the other areas reach it: set when created, found in
// the scene when the stored one is gone, and the game's message when there is
// none; and the hero set-up: the arena date gate, the start point of a
// returning player, the first run's intro and tutorial, lines of sight.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/physics/Collider.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "game/character/player/PlayerManager.h"
#include "game/services/analytics/GameAnalytics.h"
#include "game/ui/hud/UIGame.h"
#include "tests/game/character/body/HumanSupport.h"
#include "tests/support/Headless.h"

using Game::Character::PlayerManager;

namespace {

class PlayerManagerTest : public test::HeadlessTest {};

// Asks for the manager in three states: none created, one created, and one that is active in the
// scene but not stored. The first must throw and the other two must return the exact object, so
// addresses are compared.
TEST_F(PlayerManagerTest, InstanceIsTheCreatedOneOrTheOneInTheSceneElseTheGamesError) {
    try {
        PlayerManager::Instance();
        // Reached only if the call above returned. Without it a call that throws nothing would
        // pass the test unnoticed.
        ADD_FAILURE() << "no manager yet";
    } catch (const engine::GameError& e) {
        EXPECT_STREQ(e.what(), "PlayerManager is not initialized");
    }
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    auto* first = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    first->playerPosition = engine::Ref<engine::Transform>(&hero->transform());
    EXPECT_EQ(&PlayerManager::Instance(), first);
    EXPECT_EQ(PlayerManager::Instance().playerPosition.get(), &hero->transform());

    // A second one, inactive while the first is destroyed: found once it is active.
    engine::GameObject* spare = engine::GameObject::Create("Spare");
    // Switched off before the component is added, so the second manager is inactive from its first
    // moment while the first still answers for the game.
    spare->SetActive(false);
    auto* second = spare->AddComponent<PlayerManager>();
    // The step after Destroy lets the removal go through before the spare is switched on.
    engine::Object::Destroy(&first->gameObject());
    Step();
    spare->SetActive(true);
    // With the stored pointer gone, the next call has to find the manager by looking through the
    // scene.
    engine::Instance<PlayerManager>::Clear(second);  // as if it had never been stored
    EXPECT_EQ(&PlayerManager::Instance(), second);
}

}  // namespace

// ---- the hero set-up: the start point, the intro, the tutorial, lines of sight ----

namespace {

using engine::GameObject;
using engine::Ref;
using engine::WallClock;
using Game::Character::Player;

// Fixes the calendar and the reported events for tests that depend on the day. The clock and the
// event list are shared by the whole process, so they are set afresh in SetUp, and the clock is
// given back in TearDown.
class HeroSetUpTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        // With no local offset the local day equals the UTC day. An offset of 14 hours would turn
        // noon on the 17th into the 18th and break the date cases.
        WallClock::SetLocalOffsetOverride(0);
        Today(3, 17);
        GameAnalytics::ClearReported();
    }
    void TearDown() override {
        WallClock::Reset();
        HumanTest::TearDown();
    }
    static void Today(int month, int day) { WallClock::SetFixed(WallClock::FromUtc({2026, month, day, 12})); }
    static engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }
    // `count` spawn points, point i at x = 10 i.
    void Points(int count) {
        // Only the list is emptied; the older spawn objects stay in the scene. The manager
        // therefore sees exactly `count` points however often a test calls this.
        players().spawnPoints.clear();
        for (int i = 0; i < count; ++i) {
            GameObject* p = GameObject::Create("Spawn" + std::to_string(i));
            p->transform().SetPosition({10.f * static_cast<float>(i), 0.f, 0.f});
            players().spawnPoints.emplace_back(&p->transform());
        }
    }
    GameObject& Object(const char* name, bool active) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(active);
        return *g;
    }
    // The scene's hero (made on first use, before the manager starts).
    Player& hero() {
        if (!hero_) hero_ = &MakeBody<Player>({0.f, 0.f, 0.f});
        return *hero_;
    }
    // Keeps the order of reporting and drops all but the names, so a test can compare the whole
    // sequence with a plain list.
    std::vector<std::string> Reported() const {
        std::vector<std::string> names;
        for (const auto& r : GameAnalytics::Reported()) names.push_back(r.name);
        return names;
    }

private:
    Player* hero_ = nullptr;
};

// The stored date is just the day of the month as text. That is why "17" stored in March also
// refuses the offer on 17 April. The check writes the current day whether or not it offers, so
// each case must end with "17".
TEST_F(HeroSetUpTest, TheArenaStartIsOfferedOnceADayByTheDayOfTheMonth) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        int month;
        bool offered;
    };
    const Case cases[] = {
        {"no date", std::nullopt, 3, true},
        {"the same day", "17", 3, false},
        {"the 17th of another month", "17", 4, false},
        {"another day", "16", 3, true},
        {"the migration's reset", " ", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Today(c.month, 17);
        // Each case leaves "17" behind, so the key is removed first. A case with no stored date
        // then really has none, wherever it stands in the table.
        Settings().DeleteKey("date");
        if (c.stored) Settings().SetString("date", *c.stored);
        EXPECT_EQ(players().CheckArenaDate(), c.offered);
        EXPECT_EQ(Settings().GetString("date"), "17");
    }
}

// Each case makes 40 starts on one fixed day. The first may use the day's arena offer; the other
// 39 must choose among the street points.
TEST_F(HeroSetUpTest, AReturningPlayerStartsAtTheArenaOnceADayElseAtAStreetPoint) {
    hero();
    Step();  // the manager's start (no intro in this scene)
    // Marks the intro as already seen, so SetupCutScene takes the path of a returning player.
    Settings().SetInt("CutScene", 1);
    struct Case {
        const char* name;
        int points, fights;
        std::set<int> allowedFirst, allowedLater;
        bool logged;
    };
    // With five points, 5 fights send the first start to point 1 and the later ones to 2, 3 or 4,
    // while 4 fights leave point 1 out altogether. Three points leave just index 2 as a street
    // point. Two points leave none, so the hero goes to 0 and a warning is logged.
    const Case cases[] = {
        {"fights 5", 5, 5, {1}, {2, 3, 4}, false},
        {"fights 4", 5, 4, {2, 3, 4}, {2, 3, 4}, false},
        {"three points", 3, 0, {2}, {2}, false},
        {"two points", 2, 0, {0}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Points(c.points);
        Settings().SetInt("fight1Done", c.fights);
        Settings().DeleteKey("date");
        // The log keeps its lines from case to case, so the check below asks whether the count has
        // grown, not what it is.
        const int logs = engine::Log::CountContaining("no street point", engine::LogLevel::Warning);
        std::set<int> seen;
        // If three points are equally likely, 39 draws miss one of them with a chance of about 3 x
        // (2/3)^39, or 4 in 10 million, so the check for a full set is steady.
        for (int start = 0; start < 40; ++start) {
            players().SetupCutScene(false);
            const int index = players().spawnIndex;
            EXPECT_TRUE((start == 0 ? c.allowedFirst : c.allowedLater).count(index)) << "start " << start << ": " << index;
            // The snap flag follows odd indices: point 1 or 3 sets it, point 0, 2 or 4 clears it.
            EXPECT_EQ(players().snap, index % 2 == 1);
            EXPECT_NEAR(hero().transform().position().x, 10.f * static_cast<float>(index), 1e-3f);
            // Start 0 is left out because it may be the arena point 1, which is not in the later
            // set.
            if (start > 0) seen.insert(index);
        }
        EXPECT_EQ(seen, c.allowedLater) << "every street point comes up";
        EXPECT_EQ(engine::Log::CountContaining("no street point", engine::LogLevel::Warning) > logs, c.logged);
    }
}

// Follows one first run in order: the manager's start opens the intro, delayed calls hide the hero
// and show the skip button, SetupCutScene ends the intro, and the tutorial is opened and closed.
// Later checks rely on the state the earlier ones left.
TEST_F(HeroSetUpTest, TheFirstRunPlaysTheIntroThenStartsAtPointZeroWithTheTutorial) {
    Player& p = hero();
    Points(5);
    GameObject& intro = Object("Intro", false);
    GameObject& controls = Object("Controls", true);
    GameObject& tutorial = Object("Tutorial", false);
    GameObject& pause = Object("Pause", true);
    GameObject& secondHeroTag = Object("Tag1", true);
    players().CutSceneRequiredItems.emplace_back(&intro);
    players().CutSceneNotRequiredItems.emplace_back(&controls);
    players().tutorialActiveItems.emplace_back(&tutorial);
    // The tag comes last on purpose: closing the tutorial treats the last item of this list apart,
    // as the checks on the selected hero show.
    players().tutorialDeActiveItems = {Ref<GameObject>(&pause), Ref<GameObject>(&secondHeroTag)};
    // Two heroes: row 0 lists no buttons and row 1 lists the tag. The stored hero index then
    // decides whether the tag comes back after the tutorial.
    for (int h = 0; h < 2; ++h) {
        Game::Character::PlayerManager::PlayerProperties row;
        if (h == 1) row.ButtonToOn.emplace_back(&secondHeroTag);
        players().playerProperties.push_back(row);
    }
    auto* hud = GameObject::Create("Hud")->AddComponent<Game::UI::UIGame>();
    hud->skipButton = Ref<GameObject>(&Object("Skip", false));
    // x = 33 lies on none of the points at 0, 10, 20, 30 and 40, so finding the hero at 0 later
    // proves that it was moved.
    p.transform().SetPosition({33.f, 0.f, 0.f});

    Step();  // the manager's start: "CutScene" is 0
    EXPECT_TRUE(intro.activeSelf());
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Cutscene_Start"}));
    StepSeconds(0.9);
    EXPECT_TRUE(p.gameObject().activeSelf());
    // The delayed calls are named ones: a disabled manager on a hidden object still makes them.
    players().SetEnabled(false);
    players().gameObject().SetActive(false);
    // Brings the intro to 1.1 s, just past the hiding at 1 s; the check before it was made at 0.9
    // s.
    StepSeconds(0.2);
    EXPECT_FALSE(p.gameObject().activeSelf()) << "the hero hidden 1 s into the intro";
    players().gameObject().SetActive(true);
    players().SetEnabled(true);
    // 1.1 + 3.8 = 4.9 s, still short of the 5 s at which the skip button appears. The next 0.2 s
    // crosses that mark.
    StepSeconds(3.8);
    EXPECT_FALSE(hud->skipButton.get()->activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(hud->skipButton.get()->activeSelf()) << "the skip 5 s into the intro";

    players().SetupCutScene(false);  // the intro's end, or the skip
    EXPECT_EQ(players().spawnIndex, 0);
    EXPECT_NEAR(p.transform().position().x, 0.f, 1e-3f);
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_FALSE(intro.activeSelf());
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_FALSE(hud->skipButton.get()->activeSelf());
    EXPECT_TRUE(players().showTutorial);
    EXPECT_FALSE(players().snap);
    EXPECT_EQ(Settings().GetInt("CutScene"), 1);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"Cutscene_Start", "Cutscene_End"}));

    hud->ShowTutorial();  // the HUD's opening calls it
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    EXPECT_TRUE(tutorial.activeSelf());
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_FALSE(secondHeroTag.activeSelf());
    {
        // The pause lasts as long as this object, which is why the block has its own braces.
        // Closing the tutorial inside it may change the base scale to 1 but must leave the
        // effective scale at 0 until the brace.
        auto held = engine::TimeScale::Pause();  // a modal panel
        players().Tutorial(false);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f) << "the pause still wins";
        EXPECT_FLOAT_EQ(engine::Time::baseTimeScale(), 1.f);
    }
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(tutorial.activeSelf());
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_FALSE(secondHeroTag.activeSelf()) << "the last item shows only for a hero that lists it";
    Settings().SetInt("SelectedHero", 1);
    players().Tutorial(false);
    EXPECT_TRUE(secondHeroTag.activeSelf());

    // A stored hero outside the table: hero 0, logged.
    Settings().SetInt("SelectedHero", 7);
    // With two rows the valid indices are 0 and 1, so a stored 7 must fall back to 0 instead of
    // reading past the table.
    EXPECT_EQ(players().SelectedHeroIndex(), 0);
    EXPECT_GE(engine::Log::CountContaining("stored hero 7 is outside the 2 heroes", engine::LogLevel::Warning), 1);
}

// Asks the same question three times with one change each: a free line, a wall across it, and a
// mask that ignores the wall. The target has no collider, so the first answer depends on the
// hero's own body being passed over.
TEST_F(HeroSetUpTest, ALineOfSightIsBlockedByAWallButNotByTheHerosOwnBody) {
    hero();
    Step();
    GameObject* target = GameObject::Create("Target");
    target->transform().SetPosition({0.f, 1.f, 10.f});
    hero().transform().SetPosition({0.f, 1.f, 0.f});
    EXPECT_TRUE(players().OnPlayerSignline(&target->transform()));
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 1.f, 5.f});
    // The wall covers z from 4.75 to 5.25 and y from -1 to 3, so it cuts the line that runs from z
    // = 0 to z = 10 at height 1.
    wall->AddComponent<engine::BoxCollider>()->SetSize({6.f, 4.f, 0.5f});
    Step();
    EXPECT_FALSE(players().OnPlayerSignline(&target->transform()));
    players().PlayerSignlineMask = 0;  // the wall's layer left out
    EXPECT_TRUE(players().OnPlayerSignline(&target->transform()));
}

}  // namespace
