/*
 * Switches other objects on and off, either together with the owner or by their distance from the
 * player. OnEnableDisable acts only at the moment it is enabled or disabled. DisableAtDistance
 * runs a routine from OnEnable to OnDisable and asks the shared player lookup anew on each visit,
 * so a lookup set later takes effect.
 */
#include "game/foundation/scene/SwitchBehaviours.h"

#include <utility>

namespace Game::GlobalComponent {

namespace {
DisableAtDistance::PlayerLookup& PlayerHook() {
    // Created on first use, so the lookup can be set at any point of start-up.
    static DisableAtDistance::PlayerLookup hook;
    return hook;
}

void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* g = ref.get()) g->SetActive(shown);
}
}  // namespace

void OnEnableDisable::OnEnable() {
    if (doOnEnable) Apply(true);
}

void OnEnableDisable::OnDisable() {
    if (doOnDisable) Apply(false);
}

void OnEnableDisable::Apply(bool enabling) {
    for (const auto& g : EnableObjects) SetShown(g, enabling);
    // Runs second, so an object in both lists ends up in the state set here.
    for (const auto& g : DisableObjects) SetShown(g, !enabling);
}

void DisableAtDistance::SetPlayerLookup(PlayerLookup lookup) { PlayerHook() = std::move(lookup); }

void DisableAtDistance::OnEnable() {
    // Stopping the earlier routine first keeps at most one running per component.
    StopRoutine(visit_);
    visit_ = StartRoutine(Visit());
}

void DisableAtDistance::OnDisable() {
    StopRoutine(visit_);
    visit_ = {};
}

engine::Routine DisableAtDistance::Visit() {
    size_t next = 0;
    while (true) {
        if (!objectsToDisable.empty()) {
            // Wraps round after the last object and also keeps the index valid if the list shrank
            // during the wait.
            next %= objectsToDisable.size();
            if (engine::GameObject* g = objectsToDisable[next].get()) {
                const PlayerLookup& hook = PlayerHook();
                const engine::Transform* player = hook ? hook() : nullptr;
                const bool shown = !player || engine::Vec3::Distance(player->position(), g->transform().position()) <=
                                                  distanceToHide;
                if (g->activeSelf() != shown) g->SetActive(shown);
            }
            ++next;
        }
        // Stands outside the check for an empty list, since without a wait there the loop would
        // never give control back.
        co_await engine::RealSeconds(kPassWait);
    }
}

}  // namespace Game::GlobalComponent
