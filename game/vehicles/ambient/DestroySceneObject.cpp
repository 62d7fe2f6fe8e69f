/*
 * Switches its object off once the player is too far away, which also frees it for the spawner's
 * pools, and keeps the manager's live counts in step.
 */
#include "game/vehicles/ambient/DestroySceneObject.h"

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "game/vehicles/ambient/AIContoller.h"

void DestroySceneObject::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add(kCheckName, &DestroySceneObject::checkVehicleView);
}

void DestroySceneObject::Start() {
    checkVehicleView();
    // The direct check above may already have found no player; its CancelInvoke had nothing to
    // cancel yet, so stopped_ keeps the repetition from starting.
    if (!IsInvoking(kCheckName) && !stopped_) InvokeRepeating(kCheckName, kCheckPeriod, kCheckPeriod);
}

void DestroySceneObject::checkVehicleView() {
    if (isAuto) return;
    AIContoller* manager = AIContoller::manager.get();
    engine::Transform* player = manager ? manager->player.get() : nullptr;
    if (!player) {
        stopped_ = true;
        CancelInvoke(kCheckName);
        return;
    }
    if (isStaticMan) return;
    if (engine::Vec3::Distance(transform().position(), player->position()) <= clearDistance) return;
    engine::GameObject* root = myRoot.get();
    (root ? root : &gameObject())->SetActive(false);
}

void DestroySceneObject::OnDisable() {
    AIContoller* manager = AIContoller::manager.get();
    if (!manager) return;
    // Copies can be disabled without ever having been counted, so the count is held at zero or
    // above.
    if (human && manager->currentHumans > 0) --manager->currentHumans;
    if (vehicle && manager->currentVehicles > 0) --manager->currentVehicles;
}
