/*
 * Captures a robot and later restores it for its next life. PowerEffect does the capture and
 * queues PerformDeath, which kills through HealthController, so the usual death rules there apply.
 * OnDisable is the way back: it drops a pending death and undoes the switched parts. The flag
 * isActualSpawm joins the two, since a capture clears it and only Start or the disabling of a
 * tagged robot sets it again.
 */
#include "game/combat/enemy/robots/PowerEffectController.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/widgets/Image.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/robots/RobotEnemyAIPetrolling.h"
#include "game/combat/enemy/robots/SpawnAndPetrol.h"
#include "game/combat/targets/TargetController.h"
#include "game/ui/minimap/MarkForMiniMap.h"

namespace Game::Enemy {

using Character::DamageType;

namespace {
template <class T>
void SetEnabledIn(engine::GameObject& g, bool on) {
    // Switches a single component, the one the search returns; a robot without such a part is left
    // as it is.
    if (auto* c = g.GetComponentInChildren<T>(true)) c->SetEnabled(on);
}
}  // namespace

void PowerEffectController::HideEffects() {
    for (const auto& ref : PowerEffects)
        if (engine::GameObject* e = ref.get()) e->SetActive(false);
}

void PowerEffectController::ShowPowerEffect(DamageType kind) {
    int index = -1;
    if (kind == DamageType::Ballon) index = 0;
    if (kind == DamageType::Bubble) index = 1;
    if (kind == DamageType::Net) index = 2;
    // A kind without a visual keeps -1 and shows nothing. A short list is covered too: Net gives
    // index 2, which a list of two visuals rejects.
    if (index < 0 || index >= static_cast<int>(PowerEffects.size())) return;
    if (engine::GameObject* e = PowerEffects[index].get()) e->SetActive(true);
}

void PowerEffectController::SwitchRobotParts(bool on) {
    engine::GameObject& robot = gameObject();
    SetEnabledIn<engine::Animator>(robot, on);
    SetEnabledIn<Combat::TargetController>(robot, on);
    SetEnabledIn<RobotEnemyAIPetrolling>(robot, on);
    if (auto* c = robot.GetComponent<engine::Collider>()) c->SetEnabled(on);
}

void PowerEffectController::PowerEffect(engine::GameObject* thrown, DamageType kind, float time) {
    // The flag is cleared before any other work, so a second gadget hitting the same robot can't
    // queue another death.
    if (!isActualSpawm) return;
    isActualSpawm = false;
    engine::GameObject& robot = gameObject();
    for (engine::Rigidbody* body : robot.GetComponentsInChildren<engine::Rigidbody>(true)) body->SetIsKinematic(false);
    for (engine::Collider* c : robot.GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(true);
    if (!CompareTag(kRobotTag)) return;
    if (auto* finder = robot.GetComponentInChildren<Combat::TargetController>(true)) finder->StopShooting(0);
    SwitchRobotParts(false);
    SetEnabledIn<SpawnAndPetrol>(robot, false);
    if (auto* health = robot.GetComponent<HealthController>())
        if (engine::Image* bar = health->healthBar.get())
            if (engine::Transform* parent = bar->transform().parent()) parent->gameObject().SetActive(false);
    HideEffects();
    ShowPowerEffect(kind);
    if (thrown) engine::Object::Destroy(thrown);
    Invoke("PerformDeath", time);
}

void PowerEffectController::PerformDeath() {
    if (!CompareTag(kRobotTag)) return;
    // Takes the whole MaxHealth as one hit: at the default 100 it subtracts 100, enough for a
    // robot that was already hurt as well as for a full one.
    if (auto* health = GetComponent<HealthController>()) health->SubtractHealth(static_cast<int>(health->MaxHealth));
}

void PowerEffectController::OnDisable() {
    CancelInvoke("PerformDeath");
    // The size is tested before the element, as the list may hold fewer than two visuals or empty
    // references.
    if (PowerEffects.size() > 0 && PowerEffects[0]) PowerEffects[0]->transform().SetLocalPosition(BalloonStartPos);
    if (PowerEffects.size() > 1 && PowerEffects[1]) PowerEffects[1]->transform().SetLocalPosition(BubbleStartPos);
    if (!CompareTag(kRobotTag)) return;
    HideEffects();
    isActualSpawm = true;
    SwitchRobotParts(true);
    SetEnabledIn<UI::MarkForMiniMap>(gameObject(), true);
}

void PowerEffectController::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // The same string is used by Invoke and CancelInvoke above; rename all three together.
    t.Add("PerformDeath", &PowerEffectController::PerformDeath);
}

}  // namespace Game::Enemy
