// The scene's manager of the player's death: the special ragdolls per damage
// kind (the first row of RagdolChangers for the kind), and what a death
// brings. In mission mode (game mode 2) it fails the running mission: the
// arena's failure panel, or the world mission's, 2 s later the fail panel,
// and the hero stays dead. In the other modes it plays the death sequence:
// the dead panel opens, the black screen fades in to BlackScreenLevel one
// step per frame, the enemies round the hero go back to their pools, the hero
// stands again at the hospital, the police point or the nearest port (paying
// for it when it can), the message types out and is erased on real time (so
// a paused game still shows it), the screen fades out and the old panel
// comes back with the character controls' first sub-panel.
// PlayerDiedEvent and PlayerResurrectEvent carry the game time.
// Set when created, and looked up in the scene on first use when missing.
//
// Rules:
// - A death while a sequence runs (until the message is erased) is ignored;
//   a death during the fade-out starts a new sequence, which takes over the
//   screen from the old one.
// - FadeSpeed at or below 0 would never end a fade: it is refused (with a log
//   line) when the manager wakes and when a sequence starts, and the default
//   0.1 kept. BlackScreenLevel is clamped into 0..1, so the fade-in ends.
// - A drowning with no Ports respawns at the hospital, with a log line.
// - A mission-mode death without a running mission: a log line, nothing else.
// - Money never goes negative: a player who cannot pay (or has nothing)
//   comes back for free, without a message. The balance is PlayerInfoManager's,
//   which writes the "Money" mirror with the new balance.
// - LostWeaponAfterDead has no effect on the respawn.
// - A respawn place far from the camera may lie in a sleeping sector, whose
//   ground streams in after the hero got there: the hero is held in place
//   (kinematic) until a ray finds the ground below it, at most 10 real
//   seconds, and let go with a log line when none came.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/stats/DamageType.h"
#include "game/missions/LevelObjective.h"
#include "game/ui/menus/MenuPanelManager.h"


namespace Game::Character {

class Player;

struct RagdolChanger {
    DamageType LastHitDamageType = DamageType::Instant;
    engine::Ref<engine::GameObject> ChangedRagdoll;  // template
};

class PlayerDieManager : public engine::Behaviour {
public:
    struct UILinks {
        engine::Ref<MenuPanelManager> MenuManager;
        engine::Ref<engine::Animator> DeadPanel;
        engine::Ref<engine::Image> BlackScreen;
        engine::Ref<engine::Text> DeadMessageText;
    };

    static constexpr float DeadEventDelay = 2.f;       // s
    static constexpr float ClearAroundRadius = 160.f;  // m
    static constexpr float kDefaultFadeSpeed = 0.1f;
    static constexpr int kMissionMode = 2;
    static constexpr float kGroundWait = 10.f;       // real s a respawned hero waits for the ground
    static constexpr float kGroundProbeUp = 1.f;     // m above the place the ground ray starts
    static constexpr float kGroundProbeDown = 3.f;   // m below the place it reaches

    UILinks Links;
    float BlackScreenLevel = 1.f;  // the opacity the fade-in stops at
    float FadeSpeed = kDefaultFadeSpeed;  // opacity per frame in; twice this out
    std::string DeadMessage;
    float TextTypingDelay = 0.2f;  // real s per character typed; half per character erased
    float WaitingTime = 1.f;       // real s the whole message stays
    bool LostWeaponAfterDead = true;
    int HospitalRessurectCost = 500;
    engine::Ref<engine::Transform> HospitalRessurectPoint;
    int PoliceRessurectCost = 1000;
    engine::Ref<engine::Transform> PoliceRessurectPoint;
    std::vector<engine::Ref<engine::Transform>> Ports;  // respawn points after drowning
    bool dieInCar = false;
    std::vector<RagdolChanger> RagdolChangers;
    engine::Event<float> PlayerDiedEvent;       // PlayerDied(float timeOfDeath)
    engine::Event<float> PlayerResurrectEvent;  // PlayerResurrect(float resurrectionTime)
    bool deadEventTriggered = false;            // a death sequence runs
    engine::Ref<ModesAndLevelsManager> modesAndLevelsManager;  // the failed mission's

    static PlayerDieManager* Instance() { return engine::Instance<PlayerDieManager>::Find(); }
    // PlayerManager's current Player, or null.
    static Game::Character::Player* player();

    // The ragdoll template for a death by this kind of damage, or none.
    engine::GameObject* GetSpecificRagdoll(DamageType lastHitDamageType) const {
        for (const RagdolChanger& row : RagdolChangers)
            if (row.LastHitDamageType == lastHitDamageType) return row.ChangedRagdoll.get();
        return nullptr;
    }
    void OnPlayerDie();
    // Black screen fully transparent black, message text empty.
    void ResetPanel();
    void LevelFail();
    void LevelFailArena();
    void RessurectPlayer();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDestroy() override { engine::Instance<PlayerDieManager>::Clear(this); }

private:
    void CheckTuning();
    void SetBlack(float alpha);
    float Black() const;
    engine::Routine DeathRoutine();
    // Holds the hero (kinematic, at the place) until a ray finds the ground
    // below it, at most kGroundWait real seconds.
    engine::Routine HoldUntilGround(engine::Vec3 at, engine::Quat facing);
    engine::RoutineHandle routine_, hold_;
};

}  // namespace Game::Character
