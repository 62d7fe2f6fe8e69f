// The scene's single manager of the player character. So far what the
// controls, the sound zones and the HUD read: the current hero's Player, its
// body controller and its transform (`playerPosition`), the HUD's health and
// stamina bars, and the calls the HUD makes. Set when created, and looked up
// in the scene on first use when missing.
//
// SetValues binds the HUD's two bars to the current player's health and
// stamina and hands the player to the HUD (UIGame::player); it runs when
// the manager starts and whenever a hero is placed or swapped. Bars not set
// in the scene data are the HUD's StatBars named "HPStatBar" and
// "StaminaStatBar", so the HUD and the hero can be built in either order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/stats/CharacterStatDisplay.h"
#include "game/character/player/Player.h"

namespace Game::Combat {
class CombatScript;
}

namespace Game::Character {

class PlayerManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerManager is not initialized";
    static constexpr float kTutorialTimeScale = 0.2f;

    // The manager, found in the loaded scenes when none is set; raises
    // "PlayerManager is not initialized" when there is none.
    static PlayerManager& Instance();
    // The same, or null.
    static PlayerManager* TryInstance();

    engine::Ref<Game::Character::Player> Player;
    engine::Ref<Game::Character::CharacterController::AnimationController> AnimationController;
    engine::Ref<engine::Transform> playerPosition;  // the current hero
    engine::Ref<engine::GameObject> playerRagdollInstance;  // the hero's one ragdoll, inactive until used

    // The hero the scene started with: the first Player the manager held
    // (taken at start, or at the first ask that finds one); hero swaps leave it.
    Game::Character::Player* DefaulPlayer() const {
        if (!defaulPlayer_.get()) defaulPlayer_ = Player;
        return defaulPlayer_.get();
    }

    engine::GameObject* PlayerRagdoll() const { return playerRagdollInstance.get(); }
    // What NPCs aim at: the status of the hero's ragdoll while he lies as
    // one, else the Player.
    Game::Character::HitEntity* PlayerAsTarget() const;
    // The hero's body controller is getting into or out of a vehicle.
    bool IsGettingInOrOut() const;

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

    // ---- the HUD's side ----
    struct PlayerProperties {
        std::shared_ptr<const engine::UiSprite> playerSpecialRender;  // the hero's picture
    };
    std::vector<PlayerProperties> playerProperties;  // per hero
    std::vector<engine::Ref<engine::GameObject>> CutSceneRequiredItems;
    std::vector<engine::Ref<engine::GameObject>> TutorialObjects;
    engine::Ref<engine::GameObject> trafficAI;  // hidden while the HUD is paused
    engine::Ref<CharacterStatDisplay> HealthDisplay;   // the HUD's "HPStatBar" when not set
    engine::Ref<CharacterStatDisplay> StaminaDisplay;  // the HUD's "StaminaStatBar" when not set
    bool snap = false;

    // Binds the bars to the player's stats (redrawn at once) and sets UIGame::player.
    void SetValues();
    // Starts or ends the intro cut-scene; ending it hides the HUD's skip
    // button and shows its ad button when the remote switch allows it.
    void SetupCutScene(bool start);
    // Replaces the hero by hero `index`. So far its first step: the HUD's hit
    // counter and damage popups 1 and 2 hidden and the melee enemies reset;
    // the swap of bodies is recorded until the hero swaps land.
    void SwitchSpawnedPlayers(int32_t index);

    // ---- the melee fight's side ----
    engine::Ref<Game::Combat::CombatScript> combatScript;  // the current hero's melee combat
    engine::Ref<engine::Text> damageCounterText;            // "n 连击"
    // The damage popups: the current one, and the two that hits use in turn.
    engine::Ref<engine::GameObject> damageObject, damageObject1, damageObject2;
    engine::Ref<engine::Text> damageText, damageText1, damageText2;
    // The HUD's Attack and Dash buttons: the melee attack, and the dash at the locked target.
    void Attack();
    void MoveTowardsEnemy();
    // A skill button: the hero's current power becomes `skillIndex`, then its skill starts.
    void OnSkill(int skillIndex);
    // Shows or hides the tutorial objects; time scale 0.2 while they show, else 1.
    void Tutorial(bool on);
    // When `snap` is set, moves the player at once; recorded until the body lands.
    void StartSnap();
    // Back to the scene's hero: the camera to Ground and the camera collision's
    // "Default" set; the swap of bodies is recorded ("ResetPlayer") until the
    // hero swaps land.
    void ResetPlayer();

    bool cutSceneRunning = false;
    std::vector<int32_t> switchedTo;  // heroes asked for, in order
    std::vector<std::string> calls;

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    mutable engine::Ref<Game::Character::Player> defaulPlayer_;
};

}  // namespace Game::Character
