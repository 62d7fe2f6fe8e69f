// The player's death and respawn: where the hero comes back and what it pays
// (real player info over the test's store), the police and their friends
// forgiving, the death sequence's fades, typing and erasing (on real time),
// deaths during a sequence, mission-mode deaths, and tuning that would never
// end a sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/log/InGameLogManager.h"
#include "tests/game/character/body/HumanSupport.h"

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::PlayerDieManager;
using Game::GlobalComponent::Qwest::QwestCompletePanel;

namespace {

// Builds a hero, a money store, a message log and one death manager with two respawn points and a
// black screen, in game mode 0. Tests either call RessurectPlayer directly, to look at place and
// cost alone, or let the hero die and step through the whole sequence. The numbers set here, such
// as the typing delay and the fade speed, are the ones the timing checks count with.
class PlayerDieManagerTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        Preferences::ResetInstance();
        // The mode is a shared preference, so it is set afresh before the manager is made.
        Preferences::Instance().SetGameMode(0);
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        log = GameObject::Create("Log")->AddComponent<Game::GlobalComponent::InGameLogManager>();
        hero = &MakeBody<Player>({0.f, 0.f, 0.f});
        hero->rigidbody = Ref<engine::Rigidbody>(hero->GetComponent<engine::Rigidbody>());
        players().Player = Ref<Player>(hero);
        hero->dontGoThroughThings = Ref<Game::Character::DontGoThroughThings>(
            hero->gameObject().AddComponent<Game::Character::DontGoThroughThings>());
        GameObject* dieObject = GameObject::Create("Die");
        // The object stays inactive until its fields and links are filled, because the manager
        // checks its tuning when it is activated.
        dieObject->SetActive(false);
        die = dieObject->AddComponent<PlayerDieManager>();
        die->HospitalRessurectPoint = Ref<engine::Transform>(&Point("Hospital", {100.f, 0.f, 0.f}));
        die->PoliceRessurectPoint = Ref<engine::Transform>(&Point("Police", {0.f, 0.f, 100.f}));
        die->DeadMessage = "KO";
        die->TextTypingDelay = 0.1f;
        die->WaitingTime = 0.2f;
        // An eighth is exact in binary, so eight steps add up to exactly 1 and the frame counts
        // below do not depend on rounding.
        die->FadeSpeed = 0.125f;
        engine::Canvas& canvas = engine::ui::CreateCanvas("DeadCanvas");
        black = &engine::ui::CreateImage("Black", *canvas.rectTransform(), {}, {}, {10.f, 10.f});
        text = &engine::ui::CreateText("Message", *canvas.rectTransform(), {}, {}, {10.f, 10.f}, "");
        black->color = engine::Color(0.f, 0.f, 0.f, 0.f);
        die->Links.BlackScreen = Ref<engine::Image>(black);
        die->Links.DeadMessageText = Ref<engine::Text>(text);
        dieObject->SetActive(true);
        Step();
    }
    void TearDown() override {
        // Drops the shared preferences so that a game mode chosen by one test does not reach the
        // next.
        Preferences::ResetInstance();
        HumanTest::TearDown();
    }
    engine::Transform& Point(const char* name, Vec3 at) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(at);
        return g->transform();
    }
    // Makes a new entity on each call, with nothing but its faction set, which is what the respawn
    // place and the cost are judged by here.
    HitEntity& Killer(Faction faction) {
        auto* k = GameObject::Create("Killer")->AddComponent<HitEntity>();
        k->Faction = faction;
        return *k;
    }
    // Whether the log holds a pending line with this text.
    bool Logged(const std::string& line) const {
        // A line may still be queued or already on show, so both lists are searched. A shown entry
        // can be an empty reference and is tested before its text is read.
        for (const auto& m : log->messageStack)
            if (m.text == line) return true;
        for (const auto& t : log->showedMessage)
            if (t.get() && t.get()->text == line) return true;
        return false;
    }
    static engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

    Player* hero = nullptr;
    PlayerDieManager* die = nullptr;
    Game::GlobalComponent::InGameLogManager* log = nullptr;
    engine::Image* black = nullptr;
    engine::Text* text = nullptr;
};

// Calls the respawn directly, with no fades, and checks place, balance, stored balance and message
// for each kind of death. A police killer costs 1000, the hospital 500 and a port nothing. With no
// port set, a drowned hero goes to the hospital: 600 - 500 leaves 100. A balance equal to the cost
// is still charged, down to 0, and an empty purse is neither charged nor mentioned.
TEST_F(PlayerDieManagerTest, TheRespawnPlaceAndCostFollowTheDeath) {
    struct Case {
        const char* name;
        Faction killer;  // NoneFaction: no killer
        DamageType damage;
        int ports;       // of the two below
        int money;
        Vec3 place;
        int moneyAfter;
        const char* line;  // none: no message
    };
    const Vec3 nearPort{-10.f, 0.f, 0.f}, farPort{-50.f, 0.f, 0.f};
    const Case cases[] = {
        {"police killer", Faction::Police, DamageType::Bullet, 2, 1200, {0.f, 0.f, 100.f}, 200, "-1000$"},
        {"drowned", Faction::NoneFaction, DamageType::Water, 2, 300, nearPort, 300, nullptr},
        {"gang killer, no money", Faction::Gang, DamageType::MeleeHit, 2, 0, {100.f, 0.f, 0.f}, 0, nullptr},
        {"drowned, no port", Faction::NoneFaction, DamageType::Water, 0, 600, {100.f, 0.f, 0.f}, 100, "-500$"},
        {"police killer, exact cost", Faction::Police, DamageType::Bullet, 2, 1000, {0.f, 0.f, 100.f}, 0, "-1000$"},
    };
    engine::Transform& far = Point("FarPort", farPort);
    engine::Transform& near = Point("NearPort", nearPort);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        die->Ports.clear();
        // The far port is listed first. From x -5 it is 45 m away and the near one 5 m, so taking
        // the first entry instead of the nearest would fail.
        if (c.ports) die->Ports = {Ref<engine::Transform>(&far), Ref<engine::Transform>(&near)};
        log->messageStack.clear();
        PlayerInfoManager::SetMoney(c.money);
        // The death is written by hand, without Die, so no sequence starts and the place and cost
        // follow from these fields alone. Each case sets them again, as the hero is shared by the
        // whole table.
        hero->Dead = true;
        hero->LastDamageType = c.damage;
        hero->LastHitOwner = c.killer == Faction::NoneFaction ? Ref<HitEntity>() : Ref<HitEntity>(&Killer(c.killer));
        hero->transform().SetPosition({-5.f, 0.f, 0.f});
        // The log keeps growing over the cases, so the warning is checked as a difference. Only
        // the drowning without a port may add one.
        const int noPortLines = engine::Log::CountContaining("no port", engine::LogLevel::Warning);
        die->RessurectPlayer();
        EXPECT_FALSE(hero->Dead);
        EXPECT_LT((hero->transform().position() - c.place).magnitude(), 0.01f);
        ASSERT_NE(hero->dontGoThroughThings.get(), nullptr);
        EXPECT_LT((hero->dontGoThroughThings.get()->previousPosition - c.place).magnitude(), 0.01f)
            << "the anti-tunnelling ray starts at the place";
        EXPECT_EQ(PlayerInfoManager::Money(), c.moneyAfter);
        // The fallback of -1 keeps a missing entry from passing as a balance of 0.
        EXPECT_EQ(Settings().GetInt("Money", -1), c.moneyAfter) << "the mirror holds the new balance";
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        } else {
            EXPECT_TRUE(log->messageStack.empty() && log->showedMessage.empty());
        }
        EXPECT_EQ(engine::Log::CountContaining("no port", engine::LogLevel::Warning) - noPortLines,
                  c.ports == 0 && c.damage == DamageType::Water ? 1 : 0);
    }
}

// Follows one police death frame by frame, tries a second death while the message shows and a
// third during the fade-out. The 1500 pays for exactly two respawns: 1000 to the police, then 500
// to the hospital.
TEST_F(PlayerDieManagerTest, ADeathFadesTypesErasesAndForgivesThePolice) {
    auto asset = std::make_shared<RelationManager>();
    asset->m_DefaultNPCRelations->m_Details = std::vector<NpcRelations>{
        {Faction::Police, Faction::Police, Relations::Friendly},
        {Faction::Civilian, Faction::Police, Relations::Friendly},
        {Faction::Gang, Faction::Police, Relations::Hostile},
    };
    // The three factions start at the same -20, so a difference after the death comes only from
    // their relation to the police. The gang, hostile to the police, is the control that must stay
    // Hostile.
    asset->m_DefaultPlayerRaltions->m_Details =
        std::vector<PlayerRelations>{{Faction::Police, -20.f}, {Faction::Civilian, -20.f}, {Faction::Gang, -20.f}};
    GameObject* factionsObject = GameObject::Create("Factions");
    factionsObject->SetActive(false);
    auto* factions = factionsObject->AddComponent<FactionsManager>();
    factions->m_RelationManager = asset;
    factionsObject->SetActive(true);

    std::vector<std::string> events;
    die->PlayerDiedEvent.Listen([&](float) { events.push_back("died"); });
    die->PlayerResurrectEvent.Listen([&](float) { events.push_back("resurrected"); });
    PlayerInfoManager::SetMoney(1500);
    hero->Die(&Killer(Faction::Police));
    // Nothing has been stepped yet: the flag, the forgiving and the died event must all come from
    // within Die itself.
    EXPECT_TRUE(die->deadEventTriggered);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Police), Relations::Neutral);
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Civilian), Relations::Neutral) << "a friend of the police";
    EXPECT_EQ(factions->GetPlayerRelations(Faction::Gang), Relations::Hostile);
    EXPECT_EQ(events, (std::vector<std::string>{"died"}));

    // 0.125 at once and per frame: the level after 7 frames, the hero back in the next.
    Step(7);
    // 0.125 at once plus 7 × 0.125 makes exactly 1. The screen is fully black while the hero is
    // still dead, so the move to the respawn point is not seen.
    EXPECT_FLOAT_EQ(black->color.a, 1.f);
    EXPECT_EQ(events, (std::vector<std::string>{"died"}));
    Step(1);  // frame F
    EXPECT_EQ(events, (std::vector<std::string>{"died", "resurrected"}));
    EXPECT_FALSE(hero->Dead);
    EXPECT_LT((hero->transform().position() - Vec3{0.f, 0.f, 100.f}).magnitude(), 0.01f);
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
    EXPECT_EQ(Settings().GetInt("Money", -1), 500);
    EXPECT_TRUE(Logged("-1000$"));
    // The first letter appears in the same frame as the respawn, which is why the typing times
    // below count from here.
    EXPECT_EQ(text->text, "K");
    hero->Die(&Killer(Faction::Gang));  // a second death while the message shows: ignored
    EXPECT_EQ(events.size(), 2u);
    // The ignored death still left the hero dead, and the running sequence has already done its
    // respawn, so the test revives the hero itself.
    hero->Resurrect();
    // Frame by frame from here: what the message says, the flag and the screen.
    struct Shot {
        double at;  // real s since the hero came back
        std::string text;
        bool running;
        float black;
    };
    std::vector<Shot> shots;
    const double back = engine::Time::realtimeAsDouble();
    // Records a shot per frame until the sequence is over and the screen is at most half black.
    // That stops within the fade-out, where the next death is wanted. The limit of 200 shots ends
    // the test if the sequence hangs.
    while (die->deadEventTriggered || black->color.a > 0.5f) {
        ASSERT_LT(shots.size(), 200u);
        Step();
        shots.push_back({engine::Time::realtimeAsDouble() - back, text->text, die->deadEventTriggered, black->color.a});
    }
    // Gives -1 when no shot matches, which then fails the timing checks instead of passing
    // unnoticed.
    auto first = [&](auto pred) {
        for (const Shot& s : shots)
            if (pred(s)) return s.at;
        return -1.0;
    };
    const double typed = first([](const Shot& s) { return s.text == "KO"; });
    // The text reads K twice, once while typing and once while erasing. Typing is past it at about
    // 0.1 s, so a K later than 0.2 s is the erasing one.
    const double erasing = first([](const Shot& s) { return s.text == "K" && s.at > 0.2; });
    const double erased = first([](const Shot& s) { return s.text.empty(); });
    const double over = first([](const Shot& s) { return !s.running; });
    EXPECT_NEAR(typed, 0.1, 0.02) << "a letter per typing delay";
    // With a delay of 0.1 s and a wait of 0.2 s, KO is complete at about 0.1 s, goes back to K at
    // about 0.4 s and is empty at about 0.45 s.
    EXPECT_NEAR(erasing - typed, 0.1 + 0.2, 0.04) << "the delay after the last letter, then the wait";
    EXPECT_NEAR(erased - erasing, 0.05, 0.02) << "erased at half the typing delay";
    EXPECT_GE(over, erased);
    for (const Shot& s : shots)
        if (s.running) {
            EXPECT_FLOAT_EQ(s.black, 1.f) << "the screen stays black while the message shows";
        }
    const float firstFade = shots.back().black;
    EXPECT_LT(firstFade, 1.f);
    EXPECT_GT(firstFade, 0.f) << "fading out 0.25 a frame";

    // A death in the fade-out starts a new sequence, which takes the screen over.
    hero->Die(&Killer(Faction::Gang));
    EXPECT_TRUE(die->deadEventTriggered);
    EXPECT_EQ(events.size(), 3u);
    // A sequence that carried on from the half-faded screen would show more than one step of 0.125
    // here.
    EXPECT_FLOAT_EQ(black->color.a, 0.125f) << "from a clear screen";
    // Long enough for the second sequence to run to its end, with fade, typing, wait, erasing and
    // fade-out.
    StepSeconds(3.0);
    EXPECT_FALSE(die->deadEventTriggered);
    EXPECT_FLOAT_EQ(black->color.a, 0.f);
    EXPECT_EQ(events.back(), "resurrected");
    EXPECT_EQ(PlayerInfoManager::Money(), 0) << "the hospital's 500";
}

// The hero must not fall through a place whose ground has not loaded. The body is held kinematic
// at the respawn point and let go once something solid lies below.
TEST_F(PlayerDieManagerTest, ARespawnedHeroWaitsForTheGroundUnderThePlaceToStreamIn) {
    hero->Dead = true;
    die->RessurectPlayer();  // the hospital at (100, 0, 0): nothing under it yet
    // Thirty frames without ground: a body left to gravity would have sunk and failed the position
    // check.
    Step(30);
    ASSERT_NE(hero->rigidbody.get(), nullptr);
    EXPECT_TRUE(hero->rigidbody.get()->isKinematic()) << "held while its sector sleeps";
    EXPECT_LT((hero->transform().position() - Vec3{100.f, 0.f, 0.f}).magnitude(), 0.01f);
    GameObject* ground = GameObject::Create("Ground");
    ground->layer = 8;  // not the hero's own layer
    // Centred at y -0.5 and 1 m high, the box has its top at y 0, level with the respawn point, so
    // the hero neither drops nor is pushed up on release.
    ground->transform().SetPosition({100.f, -0.5f, 0.f});
    ground->AddComponent<engine::BoxCollider>()->SetSize({10.f, 1.f, 10.f});
    Step(3);
    EXPECT_FALSE(hero->rigidbody.get()->isKinematic()) << "let go once the ground is there";
    EXPECT_LT((hero->transform().position() - Vec3{100.f, 0.f, 0.f}).magnitude(), 0.05f);
}

TEST_F(PlayerDieManagerTest, TheMessageTypesOnRealTimeWhileTheGameIsPaused) {
    die->DeadMessage = "ABCD";
    die->TextTypingDelay = 0.5f;
    hero->Die();
    Step(8);  // faded in, brought back, the first letter typed
    engine::Time::SetTimeScale(0.f);
    ASSERT_EQ(text->text, "A");
    // The A is already there and a letter follows each 0.5 s of real time, so B comes at 0.5 s and
    // C at 1.0 s, while D would need 1.5 s. On game time the text would still read A.
    StepSeconds(1.02);
    EXPECT_EQ(text->text, "ABC");
    // The time scale is global, so it goes back to normal before the next test.
    engine::Time::SetTimeScale(1.f);
}

// A fade step of 0 or less would never reach the black level, and a level of 3 lies beyond what an
// alpha can reach. Both are put right at load, and the fade speed is looked at again when a death
// starts a sequence.
TEST_F(PlayerDieManagerTest, TuningThatWouldNeverEndASequenceIsRefused) {
    GameObject* g = GameObject::Create("Second");
    g->SetActive(false);
    auto* bad = g->AddComponent<PlayerDieManager>();
    bad->FadeSpeed = 0.f;
    bad->BlackScreenLevel = 3.f;
    bad->DeadMessage = "";
    bad->WaitingTime = 0.f;
    bad->Links = die->Links;
    // The first manager goes before the second wakes, so just one of them answers the death and
    // draws on the shared screen and text.
    engine::Object::DestroyImmediate(&die->gameObject());
    g->SetActive(true);
    EXPECT_FLOAT_EQ(bad->FadeSpeed, 0.1f) << "refused at load, the default kept";
    EXPECT_FLOAT_EQ(bad->BlackScreenLevel, 1.f);
    EXPECT_GE(engine::Log::CountContaining("FadeSpeed", engine::LogLevel::Warning), 1);
    // The field is public and can change after the load check, so this value gets past that check.
    bad->FadeSpeed = -1.f;  // set later: refused when the sequence starts
    hero->Die();
    StepSeconds(1.0);
    // With an empty message and no wait, the sequence has nothing but its fades and must be over
    // within a second.
    EXPECT_FALSE(bad->deadEventTriggered) << "the sequence ended";
    EXPECT_FLOAT_EQ(black->color.a, 0.f);
    hero->Die();
    EXPECT_TRUE(bad->deadEventTriggered) << "a later death has its own sequence";
}

// ---- mission mode ----

class MissionDeathTest : public PlayerDieManagerTest {
protected:
    // The mode changes to 2 after the manager has been loaded in mode 0, so these tests hold only
    // if the mode is read later than at load.
    void SetUp() override {
        PlayerDieManagerTest::SetUp();
        Preferences::Instance().SetGameMode(2);
        panel = GameObject::Create("Results")->AddComponent<QwestCompletePanel>();
        runner = GameObject::Create("Level")->AddComponent<ModesAndLevelsManager>();
        runner->TimeCounterPanel = Ref<GameObject>(GameObject::Create("TimeCounter"));
        runner->missionName = "Docks";
        runner->levelCompleteTasks = {"Reach the docks"};
        hud = GameObject::Create("Hud")->AddComponent<Game::UI::UIGame>();
        controls = GameObject::Create("Controls");
        hud->GameplayComtrols.emplace_back(controls);
        Step();
    }
    QwestCompletePanel* panel = nullptr;
    ModesAndLevelsManager* runner = nullptr;
    Game::UI::UIGame* hud = nullptr;
    GameObject* controls = nullptr;
};

// A mission death shows the panel at once, makes the fail call later and starts no respawn
// sequence. The Arena round also takes one off arenaWave, from 3 to 2, while the Enemies round
// leaves it at 3.
TEST_F(MissionDeathTest, AnArenaOrWorldMissionFailsAndTheHeroStaysDead) {
    struct Case {
        LevelType type;
        const char* panelCall;
        const char* failCall;
    };
    for (const Case& c : {Case{LevelType::Arena, "ShowMissionCompleteArena 0 failed dead", "ShowMissionFailArena"},
                          Case{LevelType::Enemies, "ShowMissionFailWorld Docks restart", "ShowMissionFailNow"}}) {
        SCOPED_TRACE(c.panelCall);
        // Both rounds share the hero, panel, runner and controls, so whatever a death changes is
        // put back first. Without this the second round would start with a dead hero and an ended
        // mission.
        hero->Resurrect();
        panel->calls.clear();
        panel->arenaWave = 3;
        runner->gameEnd = false;
        runner->Type = c.type;
        runner->TimeCounterPanel.get()->SetActive(true);
        controls->SetActive(true);
        panel->CurrentActiveMissionModesAndLevelsManager = Ref<ModesAndLevelsManager>(runner);
        hero->Die();
        EXPECT_TRUE(runner->gameEnd);
        EXPECT_FALSE(runner->TimeCounterPanel.get()->activeSelf());
        EXPECT_FALSE(controls->activeSelf());
        EXPECT_EQ(panel->arenaWave, c.type == LevelType::Arena ? 2 : 3);
        EXPECT_EQ(panel->calls, (std::vector<std::string>{c.panelCall}));
        // The fail call is still absent at 1.9 s and present at 2.1 s, which places the delay at
        // about 2 s.
        StepSeconds(1.9);
        EXPECT_EQ(panel->calls.size(), 1u);
        StepSeconds(0.2);
        EXPECT_EQ(panel->calls, (std::vector<std::string>{c.panelCall, c.failCall}));
        EXPECT_FALSE(die->deadEventTriggered);
        EXPECT_FLOAT_EQ(black->color.a, 0.f) << "no fade";
        EXPECT_TRUE(hero->Dead) << "not brought back";
    }
    // The names come from the runner's levelCompleteTasks. After two failed rounds the list still
    // holds a single entry, so the task is not added twice.
    EXPECT_EQ(panel->failedTasks, (std::vector<std::string>{"Reach the docks"}));
}

// The runner exists, but the panel's current mission is never set, so there is nothing to fail.
// The controls stay on and the hero stays dead, as no respawn belongs to this mode.
TEST_F(MissionDeathTest, WithoutARunningMissionADeathIsOnlyLogged) {
    hero->Die();
    EXPECT_EQ(engine::Log::CountContaining("without a running mission", engine::LogLevel::Warning), 1);
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_TRUE(controls->activeSelf());
    // Waits past the 2 s after which a fail call would come, so a late one would be caught too.
    StepSeconds(2.5);
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_TRUE(hero->Dead);
}

}  // namespace
