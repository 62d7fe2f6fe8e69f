/*
 * Turns beams and thrown objects into hits on entities and robots. Beams cast a ray each frame and
 * pass the collider to HitByRay; thrown objects react to trigger contacts through ThrownContact or
 * Demage. These paths first refresh the owner, then let HitVictim deal the damage and raise the
 * alarm, and last look for a robot on the same collider. A hit can pool or destroy what it
 * touches, so objects needed afterwards are kept in weak handles and read again. PowerGuidedMove
 * only moves its object.
 */
#include "game/combat/weapons/throwers/Throwers.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/robots/PowerEffectController.h"
#include "game/combat/factions/FactionsManager.h"

using engine::Collider;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Enemy::HealthController;

namespace Game::Weapons {

namespace {
constexpr const char* kPlayerTag = "Player";

// The entity a victim stands for: a body part's RerouteEntity, else itself.
HitEntity* EntityOf(HitEntity* victim) {
    if (auto* part = dynamic_cast<Enemy::BodyPartDamageReciever*>(victim))
        if (HitEntity* entity = part->RerouteEntity.get()) return entity;
    return victim;
}
}  // namespace

// Called at the start of each contact, so the damage and the alarm are credited to the player set
// at that moment.
void GadgetWeapon::TakeOwner() { currentOwner = engine::Ref<HitEntity>(player.get()); }

// The hit goes to the victim itself, which may be a body part, while the alarm and the factions
// get the entity behind it. That entity is resolved before OnHit, because the part may no longer
// be usable afterwards. A null victim, meaning a collider without a HitEntity, does nothing.
void GadgetWeapon::HitVictim(HitEntity* victim, DamageType kind, Vec3 at) {
    if (!victim) return;
    const engine::Ref<HitEntity> held(EntityOf(victim));
    victim->OnHit(kind, currentOwner.get(), Damage, at, Vec3::zero(), DefenceIgnorance);
    HitEntity* entity = held.get();  // the hit may have pooled it
    Combat::EntityManager::Instance().OverallAlarm(currentOwner.get(), entity, at, kAlarmRadius);
    PlayHitSound(at);
    // An entity that the hit has already removed reads empty here and is not reported to the
    // factions.
    if (entity)
        if (auto* factions = engine::Instance<::FactionsManager>::Find()) factions->PlayerAttackHuman(entity);
}

// Called on every frame in which the ray lands, so Damage is dealt per frame of contact. A robot
// on the collider loses its whole MaxHealth at once, whatever Damage is.
void GadgetWeapon::HitByRay(Collider& hit, Vec3 at, DamageType kind) {
    TakeOwner();
    const engine::Ref<Collider> held(&hit);
    HitVictim(hit.gameObject().GetComponent<HitEntity>(), kind, at);
    if (Collider* c = held.get())
        if (HealthController* robot = HealthController::Of(*c)) robot->SubtractHealth(static_cast<int>(robot->MaxHealth));
}

void GadgetWeapon::ThrownContact(Collider& other, DamageType kind, float timeToDeath) {
    // Destroy takes effect later, so the same object can touch a second collider before it is
    // gone. The pending check lets only the first accepted contact count.
    if (gameObject().IsPendingDestroy() || !IsThrownLayer(other.gameObject().layer)) return;
    TakeOwner();
    const engine::Ref<Collider> held(&other);
    // The player's own collider takes no hit, yet the contact still uses up the thrown object. A
    // trigger gives no contact point, so the other object's position stands in for it.
    if (!other.gameObject().CompareTag(kPlayerTag))
        HitVictim(other.gameObject().GetComponent<HitEntity>(), kind, other.transform().position());
    if (Collider* c = held.get())
        if (HealthController* robot = HealthController::Of(*c))
            if (auto* capture = robot->GetComponent<Enemy::PowerEffectController>())
                capture->PowerEffect(&gameObject(), kind, timeToDeath);
    // Comes last because PowerEffect above is handed this object.
    engine::Object::Destroy(&gameObject());
}

void NetThrowController::OnTriggerEnter(Collider& other) { ThrownContact(other, DamageType::Net, timeToDeath); }

}  // namespace Game::Weapons

using Game::Weapons::GadgetWeapon;

// --- EGA_Laser ---

void EGA_Laser::Start() {
    GadgetWeapon::Start();
    Laser = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    Effects.clear();
    // Systems under HitEffect are left out here and gathered into Hit below, so the two lists can
    // be played and stopped separately. Without a HitEffect every system goes into Effects.
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        if (!HitEffect || !ps->transform().IsChildOf(HitEffect->transform())) Effects.emplace_back(ps);
    Hit.clear();
    if (engine::GameObject* effect = HitEffect.get())
        for (engine::ParticleSystem* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) Hit.emplace_back(ps);
}

void EGA_Laser::DisablePrepare() {
    if (engine::LineRenderer* line = Laser.get()) line->SetEnabled(false);
    // Makes Update return before its ray cast, so the beam deals no more hits and the end of
    // Update can't switch the line back on.
    UpdateSaver = true;
    for (auto* list : {&Effects, &Hit})
        for (const auto& ref : *list)
            if (engine::ParticleSystem* ps = ref.get(); ps && ps->isPlaying()) ps->Stop();
}

void EGA_Laser::SetLength(float distance) {
    // Texture repeats grow with the beam, so the pattern keeps its size instead of stretching: a
    // MainTextureLength of 2 over 5 m gives 10 repeats. Update applies the scale before it
    // measures the beam, so a new length shows one frame later.
    Length.x = MainTextureLength * distance;
    Length.z = NoiseTextureLength * distance;
}

void EGA_Laser::Update() {
    engine::LineRenderer* line = Laser.get();
    if (line) {
        // Kept even where the renderer draws no texture.
        line->material()->SetTextureScale("_MainTex", {Length.x, Length.y});
        line->material()->SetTextureScale("_Noise", {Length.z, Length.w});
    }
    if (!line || UpdateSaver) return;
    const Vec3 from = transform().position();
    const Vec3 forward = transform().forward().normalized();
    // The beam needs two points, start and end; setting index 1 on a shorter line would be out of
    // range.
    if (line->positionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, from);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(from, forward, hit, MaxLength, layer)) {
        line->SetPosition(1, hit.point);
        // The effect is lifted off the surface along its normal by HitOffset, so that it doesn't
        // sink into what was hit.
        if (engine::GameObject* effect = HitEffect.get())
            effect->transform().SetPositionAndRotation(hit.point + hit.normal * HitOffset, engine::Quat::identity());
        for (const auto& ref : Effects)
            if (engine::ParticleSystem* ps = ref.get(); ps && !ps->isPlaying()) ps->Play();
        SetLength(Vec3::Distance(from, hit.point));
        if (Collider* c = hit.collider.get()) HitByRay(*c, hit.point, HitDamageType);
    } else {
        // On a miss the beam is drawn at full length and the impact systems stop, since there is
        // no surface to strike.
        const Vec3 end = from + forward * MaxLength;
        line->SetPosition(1, end);
        if (engine::GameObject* effect = HitEffect.get()) effect->transform().SetPosition(end);
        for (const auto& ref : Hit)
            if (engine::ParticleSystem* ps = ref.get(); ps && ps->isPlaying()) ps->Stop();
        SetLength(MaxLength);
    }
    // Laser is read again because HitByRay has run other objects' code since the first read. The
    // line is switched on only after its end points are set, so it doesn't appear with old ones.
    // LaserSaver makes this happen once, and a later disable is not undone here.
    if (engine::LineRenderer* l = Laser.get(); l && !l->enabled() && !LaserSaver) {
        LaserSaver = true;
        l->SetEnabled(true);
    }
}

// --- FlameController ---

void FlameController::Update() {
    engine::RaycastHit hit;
    // The flame has no line to draw, so a miss ends the frame's work.
    if (!engine::Physics::Raycast(transform().position(), transform().forward().normalized(), hit, MaxLength, layer)) return;
    if (Collider* c = hit.collider.get()) HitByRay(*c, hit.point, HitDamageType);
}

// --- Balloon, bubble ---

void BallonThrowController::OnTriggerEnter(Collider& other) { ThrownContact(other, DamageType::Ballon, timeToDeath); }

void BubbleThrowController::OnTriggerEnter(Collider& other) { ThrownContact(other, DamageType::Bubble, timeToDeath); }

// --- PowerThrowController ---

void PowerThrowController::Demage(Collider& other) {
    if (gameObject().IsPendingDestroy() || !IsThrownLayer(other.gameObject().layer)) return;
    TakeOwner();
    // Returning here leaves the object alive, so it passes through ignored tags and can still
    // strike something else.
    if (std::find(ignoreTags.begin(), ignoreTags.end(), other.gameObject().tag) != ignoreTags.end()) return;
    const engine::Ref<Collider> held(&other);
    HitVictim(other.gameObject().GetComponent<HitEntity>(), WeaponDamageType, other.transform().position());
    // With applyCertainDemage the robot loses Damage cut to a whole number, 12.7 becoming 12;
    // otherwise it loses its full MaxHealth. The entity hit above uses Damage in both cases.
    if (Collider* c = held.get())
        if (HealthController* robot = HealthController::Of(*c))
            robot->SubtractHealth(applyCertainDemage ? static_cast<int>(Damage) : static_cast<int>(robot->MaxHealth));
    // With doNotDestroy set the object lives on and can hit further colliders.
    if (!doNotDestroy) engine::Object::Destroy(&gameObject());
}

// --- ApplyDamage ---

void ApplyDamage::OnTriggerEnter(Collider& other) {
    if (!Ontrigger) return;
    // The trigger is forwarded to the PowerThrowController on the same object; without one the
    // contact does nothing.
    if (auto* power = GetComponent<PowerThrowController>()) power->Demage(other);
}

// --- the net visual ---

void NetThrowController::OnTriggerEnter(Collider& other) {
    // Deals no damage: the visual just disappears on touching anything outside the player's layer.
    if (other.gameObject().layer != kPlayerLayer) engine::Object::Destroy(&gameObject());
}

// --- PowerGuidedMove ---

void PowerGuidedMove::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Transform* goal = target.get()) {
        const Vec3 to = goal->position() + (noOffSet ? Vec3::zero() : Offset);
        // Covers a share of the remaining gap each frame, so it slows down near the goal: speed 5
        // and dt 0.02 give a tenth of the gap. The clamp makes a long frame land on the goal
        // instead of past it.
        transform().SetPosition(Vec3::Lerp(transform().position(), to, std::clamp(dt * speed, 0.f, 1.f)));
        return;
    }
    // Reached when there is no target or it has been destroyed; the object then flies straight
    // along its own forward at a constant speed.
    transform().SetPosition(transform().position() + transform().forward() * (kFreeFlightFactor * speed * dt));
}
