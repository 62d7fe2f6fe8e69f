#include "game/character/player/PlayerManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/character/stats/StatBar.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/services/ads/AdsManager.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Character {

PlayerManager& PlayerManager::Instance() { return engine::Instance<PlayerManager>::FindOrThrow(); }

PlayerManager* PlayerManager::TryInstance() { return engine::Instance<PlayerManager>::Find(); }

void PlayerManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("SetValues", &PlayerManager::SetValues);
    t.Add("SetupCutScene", &PlayerManager::SetupCutScene);
    t.Add("Tutorial", &PlayerManager::Tutorial);
    t.Add("StartSnap", &PlayerManager::StartSnap);
    t.Add("ResetPlayer", &PlayerManager::ResetPlayer);
    t.Add("Attack", &PlayerManager::Attack);
    t.Add("OnSkill", &PlayerManager::OnSkill);
    t.Add("MoveTowardsEnemy", &PlayerManager::MoveTowardsEnemy);
}

void PlayerManager::Awake() { engine::Instance<PlayerManager>::Set(this); }

void PlayerManager::Start() {
    DefaulPlayer();
    SetValues();
}

void PlayerManager::OnDestroy() { engine::Instance<PlayerManager>::Clear(this); }

namespace {

// The HUD's bar of that name, or null.
CharacterStatDisplay* HudBar(const char* name) {
    for (Stats::StatBar* bar : engine::FindObjectsOfType<Stats::StatBar>(true))
        if (bar->gameObject().name == name) return bar;
    return nullptr;
}

}  // namespace

void PlayerManager::SetValues() {
    if (!HealthDisplay.get()) HealthDisplay = engine::Ref<CharacterStatDisplay>(HudBar(Stats::StatBar::kHealthBarName));
    if (!StaminaDisplay.get())
        StaminaDisplay = engine::Ref<CharacterStatDisplay>(HudBar(Stats::StatBar::kStaminaBarName));
    Game::Character::Player* p = Player.get();
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->player = Player;
    if (!p) return;
    if (HealthDisplay.get()) p->Health.StatDisplay = HealthDisplay;
    if (StaminaDisplay.get()) p->stats.stamina.StatDisplay = StaminaDisplay;
    p->Health.Setup(p->Health.Current, p->Health.Max);
    p->stats.stamina.Setup(p->stats.stamina.Current, p->stats.stamina.Max);
}

void PlayerManager::SetupCutScene(bool start) {
    cutSceneRunning = start;
    if (start) return;
    UI::UIGame* hud = UI::UIGame::Instance();
    if (!hud) return;
    if (engine::GameObject* skip = hud->skipButton.get()) skip->SetActive(false);
    if (engine::GameObject* ad = hud->repeatingAd.get()) ad->SetActive(AdsManager::canShowGpAd);
}

void PlayerManager::SwitchSpawnedPlayers(int32_t index) {
    if (engine::Text* counter = damageCounterText.get()) counter->gameObject().SetActive(false);
    if (engine::GameObject* popup = damageObject1.get()) popup->SetActive(false);
    if (engine::GameObject* popup = damageObject2.get()) popup->SetActive(false);
    Game::Combat::CombatScript* combat = combatScript.get();
    Game::Enemy::EnemyManager* group = combat ? combat->enemyManager.get() : nullptr;
    if (!group) group = engine::FindObjectOfType<Game::Enemy::EnemyManager>();
    if (group) group->ResetAllEnemies();
    switchedTo.push_back(index);
}

void PlayerManager::Attack() {
    if (Game::Combat::CombatScript* combat = combatScript.get()) combat->OnAttack();
}

void PlayerManager::OnSkill(int skillIndex) {
    if (Game::Combat::CombatScript* combat = combatScript.get()) {
        combat->powers = skillIndex;
        combat->OnSkill();
    }
}

void PlayerManager::MoveTowardsEnemy() {
    if (Game::Combat::CombatScript* combat = combatScript.get())
        combat->MoveTorwardsTarget(combat->lockedTarget.get(), 0.f);
}

void PlayerManager::Tutorial(bool on) {
    for (const auto& o : TutorialObjects)
        if (engine::GameObject* g = o.get()) g->SetActive(on);
    engine::Time::SetTimeScale(on ? kTutorialTimeScale : 1.f);
}

void PlayerManager::StartSnap() {
    if (snap) calls.push_back("InstantMoveNow");
}

void PlayerManager::ResetPlayer() {
    calls.push_back("ResetPlayer");
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->SwitchState(CameraTransition::Ground);
    if (CameraCollision* collision = CameraCollision::Instance()) collision->SetCollisionConfig("Default");
}

}  // namespace Game::Character
