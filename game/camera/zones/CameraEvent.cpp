/*
 * Runs a camera zone held by one trigger at a time. Enter takes a marked collider and fires the
 * effect or the opening message; Exit, or a failed liveness check in Step, leads to TriggerLeft;
 * Restore frees the zone and sends the closing message. The flags holdsTrigger_ and triggerLeft_
 * carry the state, because an empty cameraTrigger alone cannot tell a free zone from one whose
 * trigger was destroyed or one waiting for its timeout.
 */
#include "game/camera/zones/CameraEvent.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"
#include "game/camera/effects/CameraEffect.h"
#include "game/camera/zones/CameraTrigger.h"

void CameraEvent::Enter(engine::Collider& other) {
    if (occupied()) return;  // a timeout-only zone whose trigger went out takes a new one
    if (!other.gameObject().GetComponent<CameraTrigger>()) return;
    cameraTrigger = engine::Ref<engine::Collider>(&other);
    holdsTrigger_ = true;
    triggerLeft_ = false;
    ++entries;
    // The countdown starts on entry: with 3 s and a trigger that leaves after 1 s, the zone
    // restores 2 s later. It also restores with the trigger still inside.
    if (RestoreOnTimeout) restorationTimeout = RestoreTimeout;
    switch (Type) {
        case EventType::Effect:
            if (EffectManager* effects = EffectManager::Instance()) {
                // The leading :: picks the class, which the member of the same name hides here.
                if (::CameraEffect* e = effects->Create(CameraEffect))
                    e->Play();
                else
                    engine::Log::Warning("CameraEvent '{}': no camera effect of kind {}", gameObject().name,
                                         static_cast<int>(CameraEffect));
            } else {
                engine::Log::Once("CameraEvent.NoEffects", "CameraEvent '{}': the scene has no EffectManager",
                                  gameObject().name);
            }
            break;
        case EventType::CustomMessage: Send(StringParam0); break;
        default: break;
    }
}

void CameraEvent::Exit(engine::Collider& other) {
    if (!holdsTrigger_ || cameraTrigger.get() != &other) return;
    TriggerLeft();
}

void CameraEvent::TriggerLeft() {
    // Restoring on exit wins when both options are set.
    if (RestoreOnExit) {
        Restore();
    } else if (RestoreOnTimeout) {
        cameraTrigger.reset();
        triggerLeft_ = true;  // the timeout still restores
    } else {
        // With neither option the zone is freed without Restore, so no closing message goes out.
        cameraTrigger.reset();
        holdsTrigger_ = false;
    }
}

void CameraEvent::Restore() {
    // The state is cleared before the message is sent, so its receiver finds the zone already
    // released.
    cameraTrigger.reset();
    holdsTrigger_ = false;
    triggerLeft_ = false;
    paramChanged = false;
    if (Type == EventType::CustomMessage) Send(StringParam1);
}

void CameraEvent::Send(const std::string& message) const {
    engine::GameObject* target = CustomObject.get();
    if (!target || message.empty()) return;
    engine::Receivers::SendMessage(*target, message);
}

void CameraEvent::SmoothParam(Game::Character::Modes::Type mode, const std::string& key, float t0, float t1,
                              float time) {
    smoothParams.push_back(SmoothParamEntry{mode, key, t0, t1, time, time});
}

void CameraEvent::Update() { Step(engine::Time::deltaTime()); }

void CameraEvent::Step(float dt) {
    // The trigger's liveness: gone, switched off or unmarked frees the zone.
    if (holdsTrigger_ && !triggerLeft_) {
        engine::Collider* c = cameraTrigger.get();
        const bool live = c && !c->IsPendingDestroy() && c->enabled() && c->gameObject().activeInHierarchy() &&
                          c->gameObject().GetComponent<CameraTrigger>();
        if (!live) TriggerLeft();
    }
    // Tested again because TriggerLeft above may have restored already, which keeps the closing
    // message from going out twice.
    if (holdsTrigger_ && RestoreOnTimeout) {
        restorationTimeout -= dt;
        if (restorationTimeout <= 0.f) Restore();
    }
    bool removed = false;
    for (auto it = smoothParams.begin(); it != smoothParams.end();) {
        it->timeout -= dt;
        // At most one entry leaves per step, though every timer runs down; of two that expire
        // together, the second goes on the next step.
        if (!removed && it->timeout <= 0.f) {
            it = smoothParams.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
}
