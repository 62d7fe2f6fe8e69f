// The scene's single manager of the player character: it finds the hero the
// scene starts with, swaps it for the hero the user selected, plays or skips
// the intro, places the hero at a spawn point, runs the tutorial switch, owns
// the current hero's one ragdoll, answers line-of-sight questions for NPCs
// and forwards the melee buttons to the hero's melee combat. Set when
// created, and looked up in the scene on first use when missing. The hero
// swaps are in PlayerManagerSwaps.cpp, the lines of sight in
// PlayerManagerSignline.cpp.
//
// SetValues binds the HUD's two bars to the current player's health and
// stamina and hands the player to the HUD (UIGame::player); it runs when
// the manager starts and whenever a hero is placed or swapped. Bars not set
// in the scene data are the HUD's StatBars named "HPStatBar" and
// "StaminaStatBar", so the HUD and the hero can be built in either order.
//
// Rules the callers rely on:
// - The hero's initializer runs from here: at start (SetDefualtPlayer) and
//   after every swap; a hero never initialises itself.
// - The stored hero index ("SelectedHero") outside the hero table falls back
//   to 0 with a log line.
// - Spawn points: 0 the first-run point, 1 the arena point, 2 and up the
//   street points. A returning player draws from 2 up to the last; with fewer
//   than three points there is nothing to draw from, and the hero goes to
//   point 0 with a log line.
// - The arena date gate compares only the day of the month.
// - The tutorial's 0.2 and 1 are the base time scale: a held pause (a modal
//   panel) still wins until released.
// - The delayed calls (PlayerOff after 1 s, ShowSkipButton and
//   ShowFreeCointButton after 5 s) are named calls: they survive disabling
//   the manager and deactivating its object, and die with it.
//
// Decisions:
// - At start, a selected row whose template is the one the scene's hero was
//   made from keeps the scene's hero (a copy of it would change nothing but
//   the bindings the scene made to it); any other row swaps.
// - The street point is drawn from a generator of the manager's own, seeded
//   at the first draw from the shared generator's state, read without
//   drawing (or from spawnDrawSeed): the same engine seed gives the same
//   point (a clock seed made seeded runs and tests differ from run to run),
//   and the game's shared random sequence is left as it was.
// - The manager takes the scene's hero at its start (not when created): the
//   scene builds the manager before the hero.
// - A first run in a scene without intro objects (CutSceneRequiredItems
//   empty) starts at the intro's end: there is nothing to play, and nothing
//   would ever end it.
// - The intro's end enables the HUD's animator, whose opening clip calls the
//   HUD's ShowTutorial and Snap (the scene's bindings): the tutorial shows on
//   a first run, whether the intro ended or was skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/drawables/Material.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/stats/CharacterStatDisplay.h"
#include "game/character/player/Player.h"

namespace engine {
class CameraTargetGroup;
}
namespace Game::Combat {
class CombatScript;
class ParticleSystemScript;
}
namespace Game::Weapons {
class WeaponController;
}

namespace Game::Character {

class FlyingControl;
class FlyingUI;
class PlayerSetuperHelper;

class PlayerManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PlayerManager is not initialized";
    static constexpr float kTutorialTimeScale = 0.2f;
    static constexpr float kPlayerOffDelay = 1.f;     // s into the intro
    static constexpr float kSkipButtonDelay = 5.f;    // s into the intro
    static constexpr float kFreeButtonsDelay = 5.f;   // s after the intro
    static constexpr float kWaterScrollSpeed = 0.02f; // texture units per real second
    static constexpr int32_t kFirstRunPoint = 0;
    static constexpr int32_t kArenaPoint = 1;
    static constexpr int32_t kFirstStreetPoint = 2;
    static constexpr int32_t kArenaAfterFights = 4;  // "fight1Done" above this allows the arena start
    // Plain stored settings.
    static constexpr const char* kCutSceneKey = "CutScene";
    static constexpr const char* kFightsKey = "fight1Done";
    static constexpr const char* kDateKey = "date";
    static std::string SelectedHeroKey();  // "Selected" + "Hero"

    // The manager, found in the loaded scenes when none is set; raises
    // "PlayerManager is not initialized" when there is none.
    static PlayerManager& Instance();
    // The same, or null.
    static PlayerManager* TryInstance();

    struct PlayerProperties {
        std::string playerName;
        engine::Ref<engine::GameObject> player;  // the hero's template
        std::shared_ptr<const engine::UiSprite> playerIcon;
        std::shared_ptr<const engine::UiSprite> playerSpecialRender;  // the HUD's picture of the hero
        engine::Ref<Game::Combat::ParticleSystemScript> hitParticle;  // the hero's punch effect
        std::vector<engine::Ref<engine::GameObject>> ButtonToOn, ButtonToOff;
    };

    // ---- the heroes and where they stand ----
    std::vector<PlayerProperties> playerProperties;  // in the hero shop's order
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    engine::Ref<engine::GameObject> CharacterSwitchParticles;  // template
    int32_t spawnIndex = 0;
    bool showTutorial = false;
    bool snap = false;
    engine::Ref<engine::Image> playerIcon;  // the HUD's picture of the current hero

    uint32_t PlayerSignlineMask = 0xFFFFFFFBu;  // all but "Ignore Raycast"
    float PlayerSignlineRadius = 50.f;           // m

    engine::Ref<Game::Character::Player> Player;
    engine::Ref<engine::Transform> playerPosition;  // the current hero
    engine::Ref<Game::Character::CharacterController::AnimationController> AnimationController;
    engine::Ref<engine::GameObject> defaultPlayerInstance;  // the hero the scene started with
    engine::Ref<PlayerSetuperHelper> defaultHelper;
    engine::Ref<engine::GameObject> defaultRagdollInstance;
    int32_t defaulCameraMode = 0;
    engine::Ref<engine::GameObject> currPlayerInstance;     // the hero in use
    engine::Ref<engine::GameObject> playerRagdollInstance;  // the hero's one ragdoll, inactive until used

    std::vector<engine::Ref<engine::GameObject>> DefaultClotheses, bullets;  // shop items for the initializer
    engine::Ref<Game::Weapons::WeaponController> WeaponSetDummy;
    std::vector<engine::Ref<engine::GameObject>> weaponsSlotsGameplay;
    int32_t currentItem = -1;
    int32_t currentTempItem = -1;
    int32_t weaponIndex = 0;
    engine::Ref<engine::GameObject> gameItemWeapon;
    engine::Ref<engine::GameObject> Snow;
    std::shared_ptr<engine::Material> Water;  // the sea, scrolled each frame
    engine::Ref<Game::Combat::CombatScript> combatScript;  // the current hero's melee combat
    engine::Ref<engine::GameObject> lastHitCamera;
    engine::Ref<engine::Transform> lastHitFocusObject;
    engine::Ref<engine::CameraTargetGroup> targetGroup;  // the camera rig's, whose first target is the hero
    engine::Ref<FlyingUI> flyingUI;
    engine::Ref<FlyingControl> flyingControl;
    engine::Ref<engine::Text> damageCounterText;  // "n 连击"
    // The damage popups: the current one, and the two that hits use in turn.
    engine::Ref<engine::GameObject> damageObject, damageObject1, damageObject2;
    engine::Ref<engine::Text> damageText, damageText1, damageText2;
    std::vector<engine::Ref<engine::GameObject>> collectables;
    engine::Ref<engine::GameObject> trafficAI;  // hidden while the HUD is paused
    std::vector<engine::Ref<engine::GameObject>> CutSceneRequiredItems, CutSceneNotRequiredItems;
    std::vector<engine::Ref<engine::GameObject>> CutScenePlayers1, CutScenePlayers2, CutScenePlayers3,
        CutScenePlayers4;  // one object per hero in each
    std::vector<engine::Ref<engine::GameObject>> tutorialActiveItems, tutorialDeActiveItems;
    engine::Ref<CharacterStatDisplay> HealthDisplay;   // the HUD's "HPStatBar" when not set
    engine::Ref<CharacterStatDisplay> StaminaDisplay;  // the HUD's "StaminaStatBar" when not set
    bool cutSceneRunning = false;  // the intro plays

    // ---- properties ----
    // The hero the scene started with (taken at start, or at the first ask that finds one).
    Game::Character::Player* DefaulPlayer() const {
        if (!defaulPlayer_.get()) defaulPlayer_ = Player;
        return defaulPlayer_.get();
    }
    CharacterController::AnimationController* DefaulAnimationController() const;
    // The current hero's ragdoll, made from its Ragdoll template on first use (inactive).
    engine::GameObject* PlayerRagdoll();
    // What NPCs aim at: the status of the hero's ragdoll while he lies as
    // one, else the Player.
    Game::Character::HitEntity* PlayerAsTarget() const;
    bool PlayerIsDefault() const { return Player.get() && Player.get() == DefaulPlayer(); }
    bool IsOriginalPlayer() const { return currPlayerInstance.get() == defaultPlayerInstance.get(); }
    // The hero's body controller is getting into or out of a vehicle.
    bool IsGettingInOrOut() const;
    bool WeaponIsRecharging() const { return false; }

    // ---- lines of sight (PlayerManagerSignline.cpp) ----
    // No collider of PlayerSignlineMask on the straight line from the hero to `target`.
    bool OnPlayerSignline(const engine::Transform* target) const;
    // An unobstructed line on PlayerSignlineMask from the player's aim point to
    // the target's, up to the shorter of their distance and maxDistance.
    // Colliders of the player's and the target's own bodies never block it.
    bool OnPlayerSignline(Game::Character::HitEntity* target, float maxDistance) const;
    bool OnPlayerSignline(Game::Character::HitEntity* target) const {
        return OnPlayerSignline(target, PlayerSignlineRadius);
    }

    // ---- set-up ----
    PlayerSetuperHelper* GetDefaultHelper();
    // Takes the scene's Player (the one set, else the first found) as the default hero.
    void SetDefualtPlayer();
    // Binds the bars to the player's stats (redrawn at once), sets UIGame::player
    // and hands the hero's initializer the bullets.
    void SetValues();
    // Replaces the hero by hero `index` of the table, created at `pos` (or
    // where the current hero stands when none).
    void SwitchSpawnedPlayers(int32_t index, engine::Transform* pos = nullptr);
    // Changes into another body during play (the scene's hero is only deactivated).
    void SwitchPlayer(const engine::GameObject* newPlayerPrefab);
    // Back to the scene's hero when another body is in use.
    void ResetPlayer();
    void WeaponsReset();
    int32_t weaponResets = 0;  // the shop's re-equip of the eighth weapon (comes with the shops)
    void CharactersReset() {}
    void Weapons() {}

    // The stored selected hero, checked against the table.
    int32_t SelectedHeroIndex() const;
    // The on-screen reset buttons: the current hero's resurrection (they work
    // while it lies as a ragdoll, when its own step does not run).
    void ResurrectPlayer();

    // ---- the intro, the spawn and the tutorial ----
    void SetupCutScene(bool status);
    // True once a day: false when "date" holds today's day of the month, else stores it.
    bool CheckArenaDate();
    // The spawn point of a returning player: the arena point when allowed,
    // else a draw from the street points (`draw(lo, hi)` gives lo..hi-1).
    int32_t ReturningSpawnIndex(bool arenaAllowed, const std::function<int32_t(int32_t lo, int32_t hi)>& draw) const;
    int32_t spawnDrawSeed = 0;  // the street point draw's seed; 0: from the shared generator's state
    void Tutorial(bool status);
    void ShowSkipButton();
    void PlayerOff();
    void ShowFreeCointButton();
    void SetCollectables(bool on);
    // When `snap` is set, the controller's instant move.
    void StartSnap();

    // ---- the melee fight's side (HUD buttons) ----
    void Attack();
    void MoveTowardsEnemy();
    // A skill button: the hero's current power becomes `skillIndex`, then its skill starts.
    void OnSkill(int skillIndex);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Links a freshly taken hero (default or swapped in): melee combat,
    // camera rig, flight control, controller item.
    void LinkHero(PlayerSetuperHelper* helper, Game::Character::Player& hero, const PlayerProperties* row);
    void TakeHero(Game::Character::Player& hero);
    bool KeepsSceneHero(int32_t index) const;

    mutable engine::Ref<Game::Character::Player> defaulPlayer_;
    std::optional<engine::Rng> draws_;
};

}  // namespace Game::Character
