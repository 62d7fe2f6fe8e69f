/*
 * Decides how two factions stand to each other and moves the player's standing as crimes are
 * committed and time passes. Lookups and changes go through the shared RelationManager, and each
 * change made here ends in RelationChanged so that listeners can react. An attack on a friend of
 * the police becomes a crime, which lowers the standing and restarts the clock that PoliceCooling
 * reads from FixedUpdate. Awake has to run first, since it registers the instance and loads the
 * stored relations.
 */
#include "game/combat/factions/FactionsManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/GameEvent.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"

using Game::Character::HitEntity;
using Game::GlobalComponent::BaseProfile;

namespace {

bool RelationsFrozen() {
    const int mode = Preferences::Instance().GameMode();
    return mode == 1 || mode == 2;
}

}  // namespace

// The slow update calls back through this, which is why copying needs its own constructor.
FactionsManager::FactionsManager()
    : m_RelationChangeEvent(Game::Events::GameEvents::RelationChanged()),
      slowUpdateProc([this] { PoliceCooling(); }, kCoolingPeriod) {}

// The callback is built anew, because a copied one would go on cooling the source object. The
// relation manager is shared with the source, not cloned, and victimsList starts empty.
FactionsManager::FactionsManager(const FactionsManager& o)
    : engine::Behaviour(o),
      m_RelationManager(o.m_RelationManager),
      m_RelationChangeEvent(o.m_RelationChangeEvent),
      lastCrimeTime(o.lastCrimeTime),
      slowUpdateProc([this] { PoliceCooling(); }, kCoolingPeriod) {}

FactionsManager& FactionsManager::Instance() { return engine::Instance<FactionsManager>::Get(); }

void FactionsManager::Awake() {
    engine::Instance<FactionsManager>::Set(this);
    if (!m_RelationManager) m_RelationManager = std::make_shared<RelationManager>();
    // The manager is enabled before loading, so that the stored values are applied last.
    m_RelationManager->OnEnable();
    LoadPlayerRelations();
}

void FactionsManager::OnDestroy() {
    if (m_RelationManager) m_RelationManager->OnDisable();
    engine::Instance<FactionsManager>::Clear(this);
}

void FactionsManager::FixedUpdate() { slowUpdateProc.ProceedOnFixedUpdate(); }

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}

// The order of the tests matters: NoneFaction is Neutral even towards itself, and equal factions
// are Friendly without a table lookup. The player's standing is used whichever side the player is
// on, so the answer is symmetric there.
Relations FactionsManager::GetRelations(Faction entityFaction, Faction targetFaction) {
    if (entityFaction == Faction::NoneFaction || targetFaction == Faction::NoneFaction) return Relations::Neutral;
    if (entityFaction == targetFaction) return Relations::Friendly;
    if (entityFaction == Faction::Player) return GetPlayerRelations(targetFaction);
    if (targetFaction != Faction::Player) return m_RelationManager->GetNpcRelations(entityFaction, targetFaction);
    return GetPlayerRelations(entityFaction);
}

Relations FactionsManager::GetPlayerRelations(Faction faction) {
    return m_RelationManager->GetPlayerRelations(faction).CurrentRelations();
}

float FactionsManager::GetPlayerRelationsValue(Faction faction) {
    return m_RelationManager->GetPlayerRelations(faction).RelationValue;
}

// Maps the friendly threshold to 1 and the hostile one to -1, so 5 gives 0.5. Nothing is clamped:
// 15 gives 1.5.
float FactionsManager::GetPlayerRelationNormalized(Faction faction) {
    return GetPlayerRelationsValue(faction) / PlayerRelations::kFriendlyValue;
}

Relations FactionsManager::GetNPCRelations(Faction a, Faction b) { return m_RelationManager->GetNpcRelations(a, b); }

void FactionsManager::ChangePlayerRelations(Faction faction, float value) {
    PlayerRelations& r = m_RelationManager->GetPlayerRelations(faction);
    // In the frozen modes a change resets the standing to 0 instead of being skipped, and the
    // event is still raised.
    if (RelationsFrozen()) {
        r.RelationValue = 0.f;
    } else {
        r.ChangeRelationValue(value);
    }
    RelationChanged();
}

void FactionsManager::ChangePlayerRelations(Faction faction, Relations relations) {
    PlayerRelations& r = m_RelationManager->GetPlayerRelations(faction);
    if (RelationsFrozen()) {
        r.RelationValue = 0.f;
    } else {
        r.SetCurrentRelations(relations);
    }
    RelationChanged();
}

template <class Change>
void FactionsManager::ForFriendsOf(Faction rootFaction, Change change) {
    // Collected first: a change appends player records, not pairs, but the
    // pair list is read by index so nothing dangles either way.
    std::vector<Faction> friends;
    for (int i = 0; i < m_RelationManager->CountNPCRelations(); ++i) {
        const NpcRelations& pair = m_RelationManager->GetNPCRelation(i);
        // Pairs of a faction with itself are skipped, so the root faction is not changed a second
        // time after its own direct change.
        if (pair.FirstFaction == pair.SecondFaction || pair.TheirRelations != Relations::Friendly) continue;
        Faction other = Faction::NoneFaction;
        // The root may stand on either side of a pair, since a pair holds in both directions.
        if (pair.FirstFaction == rootFaction) other = pair.SecondFaction;
        else if (pair.SecondFaction == rootFaction) other = pair.FirstFaction;
        else continue;
        if (other != Faction::NoneFaction) friends.push_back(other);
    }
    for (Faction f : friends) change(f);
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, float amount) {
    ForFriendsOf(rootFaction, [&](Faction f) { ChangePlayerRelations(f, amount); });
}

void FactionsManager::ChangeFriendlyFactionsRelation(Faction rootFaction, Relations relations) {
    ForFriendsOf(rootFaction, [&](Faction f) { ChangePlayerRelations(f, relations); });
}

void FactionsManager::RelationChanged() {
    if (m_RelationChangeEvent) m_RelationChangeEvent->Raise();
}

// Each crime costs one point until the police are Hostile: from 0 the tenth crime reaches -10, and
// later ones lower nothing more. The friends' loss depends on the police standing, not on their
// own. The clock restarts in either case, so crimes while Hostile still delay the cooling.
void FactionsManager::CommitedACrime() {
    if (GetPlayerRelations(Faction::Police) != Relations::Hostile) {
        ChangePlayerRelations(Faction::Police, -1.f);
        ChangeFriendlyFactionsRelation(Faction::Police, -1.f);
    }
    lastCrimeTime = engine::Time::time();
}

void FactionsManager::PlayerAttackHuman(HitEntity* victim) {
    if (!victim) return;
    // Destroyed victims are swept out first, so the list does not keep growing with empty handles.
    std::erase_if(victimsList, [](const engine::Ref<HitEntity>& v) { return !v.get(); });
    const engine::Ref<HitEntity> ref(victim);
    // Repeated hits on a listed victim are one crime.
    if (std::find(victimsList.begin(), victimsList.end(), ref) != victimsList.end()) return;
    // Asks the pair table directly, without the same-faction shortcut of GetRelations. A victim
    // that fails the test is not listed, so it is judged again at the next hit.
    if (m_RelationManager->GetNpcRelations(victim->Faction, Faction::Police) != Relations::Friendly) return;
    victimsList.push_back(ref);
    CommitedACrime();
    auto* pools = engine::Instance<Game::GlobalComponent::PoolManager>::Find();
    if (!pools) return;
    const engine::Ref<FactionsManager> self(this);
    // The callback may run after this manager is gone, so it holds a weak handle and checks it.
    // Without the callback a pooled object used again would still count as the old victim.
    pools->AddBeforeReturnEvent(victim, [self, ref](engine::GameObject*) {
        if (FactionsManager* m = self.get()) std::erase(m->victimsList, ref);
    });
}

// The wait must be exceeded, not just reached, and lastCrimeTime starts at 0, so a loaded negative
// standing also waits. From -3 it then takes six steps of 0.5 to reach 0. A standing of -0.3 ends
// at 0.2, because the sign is tested before the step.
void FactionsManager::PoliceCooling() {
    if (engine::Time::time() - lastCrimeTime <= PolliceAttentionTime) return;
    if (GetPlayerRelationsValue(Faction::Police) >= 0.f) return;
    ChangePlayerRelations(Faction::Police, PoliceRelationWarmingValue);
    // The friends warm by the same step whatever their own standing, and stop when the police do.
    ChangeFriendlyFactionsRelation(Faction::Police, PoliceRelationWarmingValue);
}

// Both arrays come from one call and must be stored together, since an entry's index is all that
// links a faction to its value.
void FactionsManager::SavePlayerRelations() const {
    std::vector<int> factions;
    std::vector<float> values;
    m_RelationManager->SavePlayerRelations(factions, values);
    BaseProfile::StoreArray(std::vector<int32_t>(factions.begin(), factions.end()), PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(values, PlayerRelationsValuesArrayName);
}

void FactionsManager::LoadPlayerRelations() {
    std::vector<int> factions;
    std::vector<float> values;
    // Both arrays are read before either is applied, so damage in the second does not leave the
    // first half loaded.
    try {
        const auto storedFactions = BaseProfile::ResolveArray<int32_t>(PlayerRelationsFactionsArrayName);
        const auto storedValues = BaseProfile::ResolveArray<float>(PlayerRelationsValuesArrayName);
        if (storedFactions) factions.assign(storedFactions->begin(), storedFactions->end());
        if (storedValues) values = *storedValues;
    } catch (const std::exception& e) {
        engine::Log::Error("FactionsManager: the stored player relations are damaged ({}); the defaults stay",
                           e.what());
        m_RelationManager->LoadDefaultPlayerRelationValues();
        return;
    }
    // Arrays that were not stored arrive here as empty vectors.
    m_RelationManager->LoadPlayerRalationVariables(factions, values);
}
