/*
 * Wipes a player's saved progress and registers the enumerations that the profile store holds.
 * Both public resets run through ClearProgress, which deletes the named progress keys first and
 * then runs each area's own clear; they differ only in whether player info is cleared too. One
 * shared observer is told the name of each clear that has run.
 */
#include "game/missions/ProfileReset.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsList.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/QwestProfileList.h"
#include "game/missions/TrainingManager.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/shop/WeaponNameList.h"

namespace Game::GlobalComponent {

namespace {

// The function-local static is built on first use, and returning a reference lets the setter and
// RunResetStep work on the same object.
std::function<void(std::string_view)>& ResetObserver() {
    static std::function<void(std::string_view)> observer;
    return observer;
}

// The observer is called after the step has finished, so it sees the cleared state. An empty
// observer tests false, and the step then runs unreported.
void RunResetStep(std::string_view name, void (*step)()) {
    step();
    if (auto& observer = ResetObserver()) observer(name);
}

// Takes the names from the enumeration's serializer description, so a member described there is
// reset without a change here.
template <class E>
void AppendMemberNames(std::vector<std::string>& names) {
    for (const Serialization::EnumMember& m : Serialization::TypeOf<E>().enumMembers) names.push_back(m.name);
}

// The keys of the new-game reset's step 1, in their order.
std::vector<std::string> ProgressKeys() {
    std::vector<std::string> names;
    for (std::string_view stat : Character::Stats::kStatsListNames) names.emplace_back(stat);
    AppendMemberNames<Items::WeaponNameList>(names);
    AppendMemberNames<Qwest::QwestProfileList>(names);
    names.emplace_back("SkipTraining");
    return names;
}

}  // namespace

void RegisterAreaStoredTypes() {
    Items::RegisterStoredTypes();
    Qwest::RegisterStoredTypes();
    PlayerInfoManager::RegisterStoredTypes();
    GlobalComponent::Serialization::TypeRegistry::Register<Shop::Loadout>();
}

void BaseProfile::ClearProgress(bool withPlayerInfo) {
    engine::StoredSettings& store = Store();
    // ProgressKeys gives bare names, so each goes through Prefixed to reach its key. These
    // deletions are not reported to the observer.
    for (const std::string& name : ProgressKeys()) store.DeleteKey(Prefixed(name));

    RunResetStep("TrainingManager.ClearCompletedTrainingsInfo",
                 [] { Training::TrainingManager::ClearCompletedTrainingsInfo(); });
    RunResetStep("ShopManager.ClearBI", [] { Shop::ShopManager::ClearBI(false); });
    RunResetStep("PlayerStoreProfile.ClearLoadout", [] { Shop::PlayerStoreProfile::ClearLoadout(); });
    RunResetStep("FactionsManager.ClearPlayerRelations", [] { FactionsManager::ClearPlayerRelations(); });
    if (withPlayerInfo) RunResetStep("PlayerInfoManager.ClearPlayerInfo", [] { PlayerInfoManager::ClearPlayerInfo(); });
}

void BaseProfile::ClearBaseProfileWithoutSystemSettings() { ClearProgress(true); }

void BaseProfile::ClearBaseDataAtlastLevel() { ClearProgress(false); }

// Replaces the previous observer; an empty function turns reporting off.
void BaseProfile::SetResetStepObserver(std::function<void(std::string_view)> observer) {
    ResetObserver() = std::move(observer);
}

}  // namespace Game::GlobalComponent
