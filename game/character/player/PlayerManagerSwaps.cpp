// The hero swaps: the selected hero taking the scene hero's place, a change
// of body during play, and the way back to the scene's hero.
//
// Rules:
// - One hero object is active at a time; the scene's hero is only ever
//   deactivated (ResetPlayer brings it back), any other body is destroyed
//   when it is left.
// - The ragdoll belongs to the current hero: the old one is destroyed at
//   every swap and the new hero's is made from its template, inactive. Going
//   back to the scene's hero makes its ragdoll again when the first one is gone.
// - An index outside the hero table, or a row without a template: a log
//   line, and the hero stays.
//
// Decision: after a swap the scene's hero stays the default hero
// (DefaulPlayer, defaultHelper): the swap links the new hero as the default
// set-up does, without making it the one ResetPlayer returns to.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/player/PlayerSetuper.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character {

namespace {

void Hide(const engine::Ref<engine::GameObject>& g) {
    if (engine::GameObject* o = g.get()) o->SetActive(false);
}

void Drop(engine::GameObject* g) {
    if (!g) return;
    g->SetActive(false);
    engine::Object::Destroy(g);
}

PlayerSetuperHelper& HelperOf(engine::GameObject& hero) {
    auto* helper = hero.GetComponent<PlayerSetuperHelper>();
    return helper ? *helper : *hero.AddComponent<PlayerSetuperHelper>();
}

// Puts the body (and its rigid body) at a place.
void Place(engine::GameObject& hero, engine::Vec3 at, engine::Quat facing) {
    hero.transform().SetPosition(at);
    hero.transform().SetRotation(facing);
    if (auto* body = hero.GetComponent<engine::Rigidbody>()) {
        body->SetPosition(at);
        body->SetRotation(facing);
    }
}

}  // namespace

void PlayerManager::SwitchSpawnedPlayers(int32_t index, engine::Transform* pos) {
    if (index < 0 || index >= static_cast<int32_t>(playerProperties.size()) ||
        !playerProperties[static_cast<size_t>(index)].player) {
        engine::Log::Warning("PlayerManager: no hero {} among the {} to swap to", index, playerProperties.size());
        return;
    }
    const PlayerProperties& row = playerProperties[static_cast<size_t>(index)];
    // 1. The camera, the HUD's hit counters, the melee ring.
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        camera->CameraReset();
        camera->StopTimer();
    }
    if (engine::Text* counter = damageCounterText.get()) counter->gameObject().SetActive(false);
    Hide(damageObject1);
    Hide(damageObject2);
    Combat::CombatScript* combat = combatScript.get();
    Game::Enemy::EnemyManager* group = combat ? combat->enemyManager.get() : nullptr;
    if (!group) group = engine::FindObjectOfType<Game::Enemy::EnemyManager>();
    if (group) group->ResetAllEnemies();

    // 2. The old hero lets go of its ragdoll; the scene's hero steps aside.
    Character::Player* old = Player.get();
    engine::GameObject* oldBody = currPlayerInstance.get();
    const engine::Vec3 at = pos ? pos->position() : (oldBody ? oldBody->transform().position() : engine::Vec3::zero());
    const engine::Quat facing =
        pos ? pos->rotation() : (oldBody ? oldBody->transform().rotation() : engine::Quat::identity());
    if (old) old->ResetRagdoll();
    if (engine::GameObject* sceneHero = defaultPlayerInstance.get()) sceneHero->SetActive(false);
    if (oldBody && oldBody != defaultPlayerInstance.get()) Drop(oldBody);

    // 3. The new hero, its icon and the burst.
    engine::GameObject* hero = engine::Instantiate(*row.player.get(), {.position = at, .rotation = facing});
    Place(*hero, at, facing);
    if (engine::Image* icon = playerIcon.get()) icon->sprite = row.playerIcon;
    if (const engine::GameObject* burst = CharacterSwitchParticles.get())
        engine::Instantiate(*burst, {.position = at, .rotation = engine::Quat::identity()});

    // 4. Its references.
    PlayerSetuperHelper& helper = HelperOf(*hero);
    Character::Player* player = helper.GetPlayer();
    if (!player) {
        engine::Log::Error("PlayerManager: hero template '{}' has no Player", row.playerName);
        Drop(hero);
        return;
    }
    TakeHero(*player);
    LinkHero(&helper, *player, &row);

    // 5. The ragdoll goes with the hero.
    Drop(playerRagdollInstance.get());
    playerRagdollInstance.reset();
    PlayerRagdoll();

    // 6. Set-up and initialisation.
    PlayerSetuper::SetUpManagers(helper, nullptr);
    PlayerSetuper::SetUpUI(helper, GetDefaultHelper(), nullptr);
    if (PlayerInitializer* initializer = helper.GetInitializer()) initializer->Initialaize();
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->SwitchState(CameraTransition::Ground);
    SetValues();

    // 7. The hero's own HUD buttons.
    for (const auto& g : row.ButtonToOn)
        if (engine::GameObject* o = g.get()) o->SetActive(true);
    for (const auto& g : row.ButtonToOff) Hide(g);
}

void PlayerManager::SwitchPlayer(const engine::GameObject* newPlayerPrefab) {
    if (!newPlayerPrefab) {
        engine::Log::Warning("PlayerManager: SwitchPlayer without a body");
        return;
    }
    Character::Player* old = Player.get();
    engine::GameObject* oldBody = currPlayerInstance.get();
    const engine::Vec3 at = oldBody ? oldBody->transform().position() : engine::Vec3::zero();
    const engine::Quat facing = oldBody ? oldBody->transform().rotation() : engine::Quat::identity();
    if (old) old->ResetRagdoll();
    if (oldBody == defaultPlayerInstance.get()) {
        if (oldBody) oldBody->SetActive(false);
    } else {
        Drop(oldBody);
    }
    engine::GameObject* hero = engine::Instantiate(*newPlayerPrefab, {.position = at, .rotation = facing});
    Place(*hero, at, facing);
    PlayerSetuperHelper& helper = HelperOf(*hero);
    Character::Player* player = helper.GetPlayer();
    if (!player) {
        engine::Log::Error("PlayerManager: body '{}' has no Player", newPlayerPrefab->name);
        Drop(hero);
        return;
    }
    engine::GameObject* oldRagdoll = playerRagdollInstance.get();
    if (oldRagdoll == defaultRagdollInstance.get()) {
        if (oldRagdoll) oldRagdoll->SetActive(false);
    } else {
        Drop(oldRagdoll);
    }
    playerRagdollInstance.reset();
    TakeHero(*player);
    LinkHero(&helper, *player, nullptr);
    PlayerRagdoll();
    PlayerSetuper::SetUpManagers(helper, nullptr);
    PlayerSetuper::SetUpUI(helper, GetDefaultHelper(), nullptr);
    if (PlayerInitializer* initializer = helper.GetInitializer()) initializer->Initialaize();
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->SwitchState(CameraTransition::Ground);
    WeaponsReset();
    SetValues();
}

void PlayerManager::ResetPlayer() {
    engine::GameObject* sceneHero = defaultPlayerInstance.get();
    engine::GameObject* body = currPlayerInstance.get();
    if (sceneHero && body && body != sceneHero) {
        if (Character::Player* current = Player.get()) current->ResetRagdoll();
        Place(*sceneHero, body->transform().position(), body->transform().rotation());
        Drop(body);
        sceneHero->SetActive(true);
        if (auto* hero = sceneHero->GetComponent<Character::Player>()) {
            TakeHero(*hero);
            LinkHero(defaultHelper.get(), *hero, nullptr);
        }
        engine::GameObject* ragdoll = playerRagdollInstance.get();
        if (ragdoll != defaultRagdollInstance.get()) Drop(ragdoll);
        playerRagdollInstance = defaultRagdollInstance;
        if (!playerRagdollInstance.get()) defaultRagdollInstance = engine::Ref<engine::GameObject>(PlayerRagdoll());
        if (engine::GameObject* r = playerRagdollInstance.get()) r->SetActive(false);
        if (PlayerSetuperHelper* helper = defaultHelper.get()) {
            PlayerSetuper::SetUpManagers(*helper, nullptr);
            PlayerSetuper::SetUpUI(*helper, helper, nullptr);
            if (PlayerInitializer* initializer = helper->GetInitializer()) initializer->Initialaize();
        }
        SetValues();
    }
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->SwitchState(CameraTransition::Ground);
    if (CameraCollision* collision = CameraCollision::Instance()) collision->SetCollisionConfig("Default");
}

}  // namespace Game::Character
