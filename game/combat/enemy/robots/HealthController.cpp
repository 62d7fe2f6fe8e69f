/*
 * Keeps the health of an object, shows it on a bar and runs its death. Changes enter through
 * AddHealth and SubtractHealth; a loss that empties the health calls PerformDeath, which for a
 * robot scores the kill, swaps the body for an effect and asks for a respawn. dead_ blocks further
 * changes and a second death until Reset, run on enable and disable, clears it.
 */
#include "game/combat/enemy/robots/HealthController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/combat/enemy/robots/SpawnAndPetrol.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/QwestCompletePanel.h"

namespace Game::Enemy {

namespace {
constexpr const char* kRobotTag = "RoboEnemy";
constexpr const char* kPlayerTag = "Player";
}  // namespace

void HealthController::SetPhysics(bool alive) {
    if (auto* rb = gameObject().GetComponent<engine::Rigidbody>()) {
        if (alive) {
            // Kinematic is cleared before Continuous is set and, below, set only after leaving it,
            // so the two never meet here.
            rb->SetIsKinematic(false);
            rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
        } else {
            rb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
            rb->SetIsKinematic(true);
        }
    }
    if (auto* c = gameObject().GetComponent<engine::Collider>()) c->SetEnabled(alive);
}

void HealthController::Reset() {
    SetPhysics(true);
    // The player keeps its current health through a disable and enable; others start full.
    if (!CompareTag(kPlayerTag)) Health = MaxHealth;
    if (engine::GameObject* fx = DeathEffect.get()) fx->SetActive(false);
    if (engine::GameObject* b = body.get()) b->SetActive(true);
    dead_ = false;
}

void HealthController::OnEnable() {
    Reset();
    CheckHealth();
}

void HealthController::OnDisable() { Reset(); }

void HealthController::CheckHealth() {
    // A maximum of 0 shows an empty bar instead of dividing by zero.
    if (engine::Image* bar = healthBar.get()) bar->SetFillAmount(MaxHealth > 0.f ? Health / MaxHealth : 0.f);
}

void HealthController::AddHealth(int v) {
    if (dead_) return;
    Health = std::min(Health + static_cast<float>(v), MaxHealth);
    CheckHealth();
}

void HealthController::SubtractHealth(int v) {
    if (dead_) return;
    Health -= static_cast<float>(v);
    CheckHealth();
    if (Health <= 0.f) {
        Health = 0.f;
        PerformDeath();
    }
}

void HealthController::PerformDeath() {
    if (dead_) return;
    dead_ = true;
    SetPhysics(false);
    // Objects without the robot tag only lose their physics: no score, effect or respawn.
    if (!CompareTag(kRobotTag)) return;
    Score();
    if (engine::GameObject* fx = DeathEffect.get()) fx->SetActive(true);
    if (engine::GameObject* b = body.get()) b->SetActive(false);
    Invoke("DisableDeathEffect", kDeathEffectTime);
    // Refilled at once, yet dead_ keeps blocking damage until Reset.
    Health = MaxHealth;
    if (auto* spawn = gameObject().GetComponent<SpawnAndPetrol>()) spawn->TryRespawn();
}

void HealthController::Score() {
    auto* events = GlobalComponent::Qwest::GameEventManager::Instance();
    ModesAndLevelsManager* level = events ? events->modesAndLevelsManager.get() : nullptr;
    if (!level || level->Type != LevelType::Points || level->gameEnd) return;
    // Mode 0 pays coins per kill and leaves the points untouched.
    if (level->currentMode == 0) {
        Preferences& prefs = Preferences::Instance();
        prefs.SetCoins(prefs.Coins() + kCoinsPerKill);
        return;
    }
    level->currentPoints += kPointsPerKill;
    if (engine::Text* text = level->counterText.get())
        text->text = engine::Format("{0}/{1}", level->currentPoints, level->currentTargetPoints);
    if (level->currentPoints >= level->currentTargetPoints) {
        if (auto* panel = GlobalComponent::Qwest::QwestCompletePanel::Instance())
            panel->ShowCompletedQwestInfo("Mission complete", level->reward);
    }
}

// The collider's own object is asked first, then the one holding its rigidbody, so a hit on a
// child part still finds the robot; null if neither has a controller.
HealthController* HealthController::Of(const engine::Collider& c) {
    if (auto* robot = c.gameObject().GetComponent<HealthController>()) return robot;
    engine::Rigidbody* body = c.attachedRigidbody();
    return body ? body->gameObject().GetComponent<HealthController>() : nullptr;
}

void HealthController::DisableGameObject() { gameObject().SetActive(false); }

void HealthController::DisableEnemy() {
    DisableDeathEffect();
    gameObject().SetActive(false);
}

void HealthController::DisableDeathEffect() {
    if (engine::GameObject* fx = DeathEffect.get()) fx->SetActive(false);
}

void HealthController::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // Invoke is given the method's name as text, so this entry must stay equal to the string in
    // PerformDeath.
    t.Add("DisableDeathEffect", &HealthController::DisableDeathEffect);
    t.Add("DisableGameObject", &HealthController::DisableGameObject);
    t.Add("DisableEnemy", &HealthController::DisableEnemy);
}

}  // namespace Game::Enemy
