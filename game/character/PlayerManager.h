// The scene's single manager of the player character. So far what the
// controls and the sound zones read: the current hero's Player, its body
// controller and its transform (`playerPosition`). Set when created, and
// looked up in the scene on first use when missing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/character/AnimationController.h"
#include "game/character/Player.h"

namespace Game::Character {

class PlayerManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerManager is not initialized";

    // The manager, found in the loaded scenes when none is set; raises
    // "PlayerManager is not initialized" when there is none.
    static PlayerManager& Instance();
    // The same, or null.
    static PlayerManager* TryInstance();

    engine::Ref<Game::Character::Player> Player;
    engine::Ref<Game::Character::CharacterController::AnimationController> AnimationController;
    engine::Ref<engine::Transform> playerPosition;  // the current hero
    engine::Ref<engine::GameObject> playerRagdollInstance;  // the hero's one ragdoll, inactive until used

    engine::GameObject* PlayerRagdoll() const { return playerRagdollInstance.get(); }

    // Seam for the registry's alarm (combat; PlayerManagerSignline.cpp): an
    // unobstructed line on PlayerSignlineMask from the player's aim point to
    // the target's, up to the shorter of their distance and maxDistance.
    // Colliders of the player's and the target's own bodies never block it.
    uint32_t PlayerSignlineMask = 0xFFFFFFFBu;  // all but "Ignore Raycast"
    float PlayerSignlineRadius = 50.f;           // m
    bool OnPlayerSignline(Game::Character::HitEntity* target, float maxDistance) const;
    bool OnPlayerSignline(Game::Character::HitEntity* target) const {
        return OnPlayerSignline(target, PlayerSignlineRadius);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Character
