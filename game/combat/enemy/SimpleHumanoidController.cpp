/*
 * Walks a quiet NPC toward MovePoint on the ground plane and hands the body to the smart
 * controller when it is hit. Init takes the body, looks for a sensor and subscribes to the body's
 * hit event. Update then recomputes isMoving, turns the body and leaves the choice between walk
 * clip and direct shift to MoveToPoint. DeInit undoes the subscription and the Walk flag before it
 * calls the base class.
 */
#include "game/combat/enemy/SimpleHumanoidController.h"

#include <algorithm>

#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/DummyNPCSensor.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"

namespace Game::Enemy {

void SimpleHumanoidController::Init(BaseNPC* controlledNPC) {
    BaseControllerNPC::Init(controlledNPC);
    if (!ObstacleSensor) ObstacleSensor = engine::Ref<DummyNPCSensor>(GetComponentInChildren<DummyNPCSensor>(true));
    // The goal starts at the body's own position, so the distance is 0 and the NPC stands until
    // MovePoint is set elsewhere.
    MovePoint = controlledNPC ? controlledNPC->transform().position() : transform().position();
    isMoving = false;
    if (Character::HitEntity* status = controlledNPC ? controlledNPC->StatusNpc.get() : nullptr)
        hitSubscription_ = status->OnHitEvent.Subscribe(
            this, [this](Character::HitEntity* disturber) { BecomeSmartOnHit(disturber); });
}

void SimpleHumanoidController::DeInit() {
    hitSubscription_.Reset();
    if (BaseNPC* npc = CurrentControlledNpc.get())
        if (engine::Animator* anim = npc->NPCAnimator.get()) anim->SetBool("Walk", false);
    isMoving = false;
    BaseControllerNPC::DeInit();
}

void SimpleHumanoidController::BecomeSmartOnHit(Character::HitEntity* disturber) {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc) return;
    BaseControllerNPC* c = nullptr;
    try {
        npc->ChangeController(NPCControllerType::Smart, c);
    } catch (const engine::GameError& e) {
        engine::Log::Error("{}", e.what());
        return;
    }
    // This controller may be back in its pool now: only the locals are used.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(c)) {
        smart->InitBackToDummyLogic();
        smart->AddPersonalTarget(disturber);
    }
}

bool SimpleHumanoidController::SensorAllowsMoving() const {
    const DummyNPCSensor* sensor = ObstacleSensor.get();
    // A missing sensor counts as a clear path.
    return !sensor || sensor->CanMove();
}

void SimpleHumanoidController::Update() {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!IsInited() || !npc) return;
    engine::Transform& body = npc->transform();
    engine::Vec3 to = MovePoint - body.position();
    // Height is dropped, so a point 0.8 m away and 5 m up is already within a StoppingDistance of
    // 1.
    to.y = 0.f;
    isMoving = to.magnitude() > StoppingDistance && SensorAllowsMoving();
    if (to.sqrMagnitude() > 1e-6f) {
        const engine::Vec3 dir = to.normalized();
        const engine::Vec3 fwd = body.forward();
        // `a` is 0 when facing the goal, 0.5 at a right angle and 1 when facing away. Dividing by
        // it keeps the turn rate about even: with RotateSpeed 1 and a 0.02 s frame, 90 degrees
        // gives t = 0.04 and 180 degrees gives 0.02, both 3.6 degrees. Near the goal t reaches its
        // cap of 1 and the turn completes; an `a` of 0 must be skipped as a divisor.
        const float a = 0.5f - 0.5f * engine::Vec3::Dot(dir, fwd);
        if (a > 0.f) {
            const float t = std::min(RotateSpeed * engine::Time::deltaTime() / a, 1.f);
            engine::Vec3 f = engine::Vec3::Slerp(fwd, dir, t);
            f.y = 0.f;
            if (f.sqrMagnitude() > 1e-6f) body.SetForward(f.normalized());
        }
    }
    engine::Animator* anim = npc->NPCAnimator.get();
    if (isMoving) {
        MoveToPoint(MovePoint);
    } else if (anim) {
        anim->SetBool("Walk", false);
    }
}

// Relies on Update having checked that an NPC is held.
void SimpleHumanoidController::MoveToPoint(engine::Vec3 point) {
    BaseNPC* npc = CurrentControlledNpc.get();
    engine::Animator* anim = npc->NPCAnimator.get();
    if (behaiviour == HumanoidBehaiviour::Walk && anim && anim->controller()) {
        anim->SetBool("Walk", true);
        return;
    }
    engine::Transform& body = npc->transform();
    engine::Vec3 to = point - body.position();
    to.y = 0.f;
    // The cap keeps a long frame from moving the body farther than the flat distance left. The
    // shift follows the body's forward, not the line to the point, so a turning body moves in an
    // arc.
    const float step = std::min(speed * engine::Time::deltaTime(), to.magnitude());
    body.SetPosition(body.position() + body.forward() * step);
}

}  // namespace Game::Enemy
