// Factions and relations: the relation answers by pair and by the player's
// standing, crimes and the police cooling over time, the game modes that
// freeze relations, one crime per victim while it lives outside its pool,
// and what the profile keeps and loads back (damaged arrays included).
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/support/Headless.h"

using Game::Character::HitEntity;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::PoolManager;

namespace {

constexpr const char* kCivilian = "TestCivilian";

// Counts how often its event is raised, which lets a test see notifications and not just the
// resulting values.
class CountingListener : public Game::Events::GameEventListener {
public:
    void OnEventRaised() override { ++raised; }
    int raised = 0;
};

// Each test gets a fresh manager over a small relation asset with known rows, so the expected
// numbers below can be worked out from SetUp alone.
class FactionsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The preferences are a single shared instance. Resetting them here and in TearDown keeps
        // a game mode set by one test from reaching the next; mode 0 is the one in which relations
        // can change.
        Preferences::ResetInstance();
        Preferences::Instance().SetGameMode(0);
        // Templates stay registered from one test to the next, so the civilian is registered only
        // the first time.
        if (!engine::Templates::Exists(kCivilian)) {
            engine::Templates::Register(kCivilian, [](engine::GameObject& g) {
                g.AddComponent<HitEntity>()->Faction = Faction::Civilian;
            });
        }
        asset = std::make_shared<RelationManager>();
        // The row for civilians and police carries the crime rules: an attack on a civilian counts
        // because he is a friend of the police, and the loss spreads to civilians for the same
        // reason.
        asset->m_DefaultNPCRelations->m_Details = std::vector<NpcRelations>{
            {Faction::Police, Faction::Police, Relations::Friendly},
            {Faction::Civilian, Faction::Police, Relations::Friendly},
            {Faction::Gang, Faction::Military, Relations::Hostile},
        };
        asset->m_DefaultPlayerRaltions->m_Details = std::vector<PlayerRelations>{
            {Faction::Police, 0.f}, {Faction::Civilian, 0.f}, {Faction::Gang, 0.f}};
        factions = Create();
    }
    void TearDown() override {
        Preferences::ResetInstance();
        HeadlessTest::TearDown();
    }
    // A manager woken with the asset (as the scene's batch wakes it).
    FactionsManager* Create() {
        engine::GameObject* go = engine::GameObject::Create("Factions");
        // Switched off before the component is added, so the manager does not wake until the asset
        // is in place.
        go->SetActive(false);
        auto* f = go->AddComponent<FactionsManager>();
        f->m_RelationManager = asset;
        go->SetActive(true);
        return f;
    }
    // Imitates a new session: the old manager is gone before the new one wakes and reads the
    // profile. Pointers to the old manager are dead after this call.
    FactionsManager* Restart() {
        engine::Object::DestroyImmediate(&factions->gameObject());
        return factions = Create();
    }
    float Value(Faction f) { return factions->GetPlayerRelationsValue(f); }

    std::shared_ptr<RelationManager> asset;
    FactionsManager* factions = nullptr;
};

TEST_F(FactionsTest, RelationsByPairSameFactionAndPlayerStanding) {
    // No row exists for this pair, so friendship within one faction is a rule and not data.
    EXPECT_EQ(factions->GetRelations(Faction::Gang, Faction::Gang), Relations::Friendly);
    EXPECT_EQ(factions->GetRelations(Faction::NoneFaction, Faction::Police), Relations::Neutral);
    EXPECT_EQ(factions->GetRelations(Faction::Gang, Faction::Military), Relations::Hostile);
    EXPECT_EQ(factions->GetRelations(Faction::Military, Faction::Gang), Relations::Hostile);

    // Asking about an unknown pair appends a neutral row, so the old count is also the index of
    // the new one. Asking in reverse order finds that row and adds no second.
    const int pairs = asset->CountNPCRelations();
    EXPECT_EQ(factions->GetRelations(Faction::Mafia, Faction::Yakuza), Relations::Neutral);
    ASSERT_EQ(asset->CountNPCRelations(), pairs + 1);
    const NpcRelations& added = asset->GetNPCRelation(pairs);
    EXPECT_EQ(added.FirstFaction, Faction::Mafia);
    EXPECT_EQ(added.SecondFaction, Faction::Yakuza);
    EXPECT_EQ(factions->GetRelations(Faction::Yakuza, Faction::Mafia), Relations::Neutral);
    EXPECT_EQ(asset->CountNPCRelations(), pairs + 1);

    struct Standing {
        float value;
        Relations relations;
    };
    // The limits themselves count: 10 is friendly and -10 hostile, while 9.9 and -9.9 are still
    // neutral.
    for (const Standing s : {Standing{9.9f, Relations::Neutral}, Standing{10.f, Relations::Friendly},
                             Standing{-10.f, Relations::Hostile}, Standing{-9.9f, Relations::Neutral}}) {
        SCOPED_TRACE(s.value);
        asset->GetPlayerRelations(Faction::Rednecks).RelationValue = s.value;
        EXPECT_EQ(factions->GetRelations(Faction::Player, Faction::Rednecks), s.relations);
        EXPECT_EQ(factions->GetRelations(Faction::Rednecks, Faction::Player), s.relations);
    }
    // The last pass of the loop left -9.9, and dividing by 10 gives -0.99.
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationNormalized(Faction::Rednecks), -0.99f);
}

TEST_F(FactionsTest, TenCrimesMakeThePoliceHostileAndTimeCoolsThemBack) {
    engine::GameObject* listenerObject = engine::GameObject::Create("Listener");
    // Kept off until its event is set, so it is enabled with the event already known.
    listenerObject->SetActive(false);
    auto* listener = listenerObject->AddComponent<CountingListener>();
    listener->Event = Game::Events::GameEvents::RelationChanged();
    listenerObject->SetActive(true);

    StepSeconds(1.0);
    // Each crime takes one point from the police and one from the civilians, so ten crimes bring
    // both to -10 and raise 10 x 2 = 20 events. The gang is no friend of the police and stays at
    // 0.
    for (int i = 0; i < 10; ++i) factions->CommitedACrime();
    EXPECT_EQ(listener->raised, 20);  // the police and their civilian friends, each time
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.f);
    EXPECT_FLOAT_EQ(Value(Faction::Civilian), -10.f);
    EXPECT_FLOAT_EQ(Value(Faction::Gang), 0.f);
    StepSeconds(5.0);
    factions->CommitedACrime();  // hostile already: only the timer restarts
    const float lastCrime = factions->lastCrimeTime;
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.f);
    EXPECT_NEAR(lastCrime, engine::Time::time(), 1e-4);

    // Cooling waits about 20 s after the last crime, so at 19.5 s nothing has changed yet.
    StepSeconds(19.5);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -10.f);
    StepSeconds(5.0);  // 24.5 s after: four or five steps of 0.5
    EXPECT_GE(Value(Faction::Police), -8.5f);
    EXPECT_LE(Value(Faction::Police), -7.5f);
    EXPECT_FLOAT_EQ(Value(Faction::Police), Value(Faction::Civilian));
    // At half a point a second, -10 needs 20 more seconds after that wait, about 40 s in all.
    StepSeconds(17.0);  // about 41.5 s after
    EXPECT_FLOAT_EQ(Value(Faction::Police), 0.f);
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(Value(Faction::Police), 0.f);  // never past neutral
}

TEST_F(FactionsTest, InModeOneEveryChangeGivesZero) {
    Preferences::Instance().SetGameMode(1);
    // In mode 0 this would come to -6 + 5 = -1. Mode 1 does not merely refuse the change, it sets
    // the value to 0.
    asset->GetPlayerRelations(Faction::Gang).RelationValue = -6.f;
    factions->ChangePlayerRelations(Faction::Gang, 5.f);
    EXPECT_FLOAT_EQ(Value(Faction::Gang), 0.f);
    factions->ChangePlayerRelations(Faction::Mafia, Relations::Hostile);
    EXPECT_FLOAT_EQ(Value(Faction::Mafia), 0.f);
    factions->CommitedACrime();
    EXPECT_FLOAT_EQ(Value(Faction::Police), 0.f);
    // The same call now gives -10, which shows that the mode alone made the difference.
    Preferences::Instance().SetGameMode(0);
    factions->ChangePlayerRelations(Faction::Mafia, Relations::Hostile);
    EXPECT_FLOAT_EQ(Value(Faction::Mafia), -10.f);
}

TEST_F(FactionsTest, OneVictimIsOneCrimeUntilItGoesBackToItsPool) {
    auto* pools = engine::GameObject::Create("Pools")->AddComponent<PoolManager>();
    HitEntity* civilian = pools->GetFromPool(kCivilian)->GetComponent<HitEntity>();
    factions->PlayerAttackHuman(civilian);
    factions->PlayerAttackHuman(civilian);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -1.f);
    // Returning to the pool takes the victim off the list. When the pool hands a civilian out
    // again he counts as someone new, even if it is the same object.
    pools->ReturnToPool(&civilian->gameObject());
    EXPECT_TRUE(factions->victimsList.empty());
    HitEntity* again = pools->GetFromPool(kCivilian)->GetComponent<HitEntity>();
    factions->PlayerAttackHuman(again);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -2.f);

    // A victim not friendly with the police is no crime.
    auto* gangster = engine::GameObject::Create("Gangster")->AddComponent<HitEntity>();
    gangster->Faction = Faction::Gang;
    factions->PlayerAttackHuman(gangster);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -2.f);

    // A destroyed victim's slot taken by a new entity: the new one is a new crime.
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<HitEntity>();
    plain->Faction = Faction::Civilian;
    factions->PlayerAttackHuman(plain);
    // Destroyed without passing through a pool, so nothing tells the manager that he has left. The
    // next entity must still be told apart from him: -2 - 1 - 1 = -4.
    engine::Object::DestroyImmediate(&plain->gameObject());
    auto* next = engine::GameObject::Create("Next")->AddComponent<HitEntity>();
    next->Faction = Faction::Civilian;
    factions->PlayerAttackHuman(next);
    EXPECT_FLOAT_EQ(Value(Faction::Police), -4.f);
}

TEST_F(FactionsTest, ARoundTripKeepsOtherFactionsAndNeverWritesPoliceOrCivilians) {
    factions->ChangePlayerRelations(Faction::Gang, -4.f);
    factions->ChangePlayerRelations(Faction::Military, 7.f);
    // Moves police and civilians away from 0, so their absence from the stored array and their 0
    // after the restart mean something.
    factions->CommitedACrime();
    factions->SavePlayerRelations();
    const auto stored = BaseProfile::ResolveArray<int32_t>(FactionsManager::PlayerRelationsFactionsArrayName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (std::vector<int32_t>{static_cast<int32_t>(Faction::Gang), static_cast<int32_t>(Faction::Military)}));

    Restart();
    EXPECT_FLOAT_EQ(Value(Faction::Gang), -4.f);
    EXPECT_FLOAT_EQ(Value(Faction::Military), 7.f);
    EXPECT_FLOAT_EQ(Value(Faction::Police), 0.f);
    EXPECT_FLOAT_EQ(Value(Faction::Civilian), 0.f);
}

TEST_F(FactionsTest, UnequalDamagedOrForeignStoredArraysLoadWhatIsSound) {
    engine::Log::ClearCapture();
    // Factions and values are matched by index up to the shorter array: 3 gets -4, 5 gets 7, and
    // the third has no value and is left at its default.
    BaseProfile::StoreArray(std::vector<int32_t>{3, 5, 7}, FactionsManager::PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(std::vector<float>{-4.f, 7.f}, FactionsManager::PlayerRelationsValuesArrayName);
    Restart();
    EXPECT_FLOAT_EQ(Value(Faction::Gang), -4.f);
    EXPECT_FLOAT_EQ(Value(Faction::Military), 7.f);
    EXPECT_FLOAT_EQ(Value(Faction::Mafia), 0.f);
    EXPECT_EQ(engine::Log::CountContaining("3 stored factions but 2 values", engine::LogLevel::Warning), 1);

    // Only the factions are rewritten; the values are still -4 and 7. The unknown 42 is skipped
    // together with its -4, so faction 3 takes 7 from its own index and the pairs do not shift.
    BaseProfile::StoreArray(std::vector<int32_t>{42, 3}, FactionsManager::PlayerRelationsFactionsArrayName);
    Restart();
    EXPECT_FLOAT_EQ(Value(Faction::Gang), 7.f);
    EXPECT_EQ(engine::Log::CountContaining("stored faction 42 is not a faction", engine::LogLevel::Warning), 1);

    // Written straight to the stored key, past StoreArray, so that the text cannot be read back as
    // an array.
    engine::StoredSettings::Current().SetString("v1_3_PlayerRelationsValues1", "{broken");
    Restart();
    EXPECT_FLOAT_EQ(Value(Faction::Gang), 0.f);  // the defaults
    EXPECT_EQ(engine::Log::CountContaining("stored player relations are damaged", engine::LogLevel::Error), 1);
    // The damaged store is left as it was.
    EXPECT_EQ(engine::StoredSettings::Current().GetString("v1_3_PlayerRelationsValues1"), "{broken");
}

}  // namespace
