/*
 * Works out whether a body is in water, over water or over ground, and acts on it with drowning
 * checks and greetings. Trigger entries and exits keep a count of water volumes, and CheckSurface
 * turns that count into the state on each fixed step. The surface sensors add a ray downwards for
 * the heights of ground and water. Drowning checks come after CheckSurface in the same step. A
 * derived Awake calls its base first, since that sets the water layer and the starting height.
 */
#include "game/character/sensors/CharacterSensors.h"

#include <span>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/TalkingObject.h"

namespace Game::Character {

// Shared by all the sensors. While it is negative IsWater answers false for every collider, so no
// volume is counted.
int WaterSensor::WaterLayerNumber = -1;

// ---------------------------------------------------------------------------
// WaterSensor
// ---------------------------------------------------------------------------

void WaterSensor::Awake() {
    // The first sensor to wake looks the layer up; later ones repeat the search only if the number
    // is still negative.
    if (WaterLayerNumber < 0) WaterLayerNumber = engine::LayerMask::NameToLayer("Water");
    waterHeight = defaultSurfaceHeight;
    if (!sensorCollider) sensorCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
}

void WaterSensor::Start() { gameIsStarted = true; }

// CheckSurface is virtual, so a SurfaceSensor casts its ray here too and has a state before its
// first fixed step.
void WaterSensor::Init() { CheckSurface(); }

void WaterSensor::Reset() {
    // Volumes the body is still inside are forgotten as well. If no new entry follows, their exits
    // find the count at 0 and leave it there.
    waterTriggersCount = 0;
    lastEnteredTrigger.reset();
    currSurfaceStatePack.SetTypePack(false, false, false);
    waterHeight = defaultSurfaceHeight;
}

void WaterSensor::FixedUpdate() { CheckSurface(); }

// The triggers change only the count; InWater follows at the next call of this.
void WaterSensor::CheckSurface() { currSurfaceStatePack.InWater = waterTriggersCount > 0; }

bool WaterSensor::IsWater(const engine::Collider& c) {
    return WaterLayerNumber >= 0 && c.gameObject().layer == WaterLayerNumber;
}

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    if (!IsWater(other) || lastEnteredTrigger.get() == &other) return;
    waterHeight = other.transform().position().y;
    // Overlapping volumes add up: entering A and then B gives 2, and leaving B gives 1, so the
    // body stays in water until it has left A too.
    ++waterTriggersCount;
    lastEnteredTrigger = engine::Ref<engine::Collider>(&other);
    if (DebugLog) engine::Log::Debug("{} entered water '{}' ({})", gameObject().name, other.gameObject().name, waterTriggersCount);
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (!IsWater(other)) return;
    // Without this, walking out of a volume and back into it would look like a repeat entry and
    // not be counted.
    if (lastEnteredTrigger.get() == &other) lastEnteredTrigger.reset();
    if (waterTriggersCount > 0) --waterTriggersCount;
    if (DebugLog) engine::Log::Debug("{} left water '{}' ({})", gameObject().name, other.gameObject().name, waterTriggersCount);
}

// ---------------------------------------------------------------------------
// SurfaceSensor
// ---------------------------------------------------------------------------

void SurfaceSensor::Awake() {
    WaterSensor::Awake();
    // Needs the base Awake to have run: it copies the "no surface known" height of -1000 m set
    // there.
    groundHeight = waterHeight;
}

void SurfaceSensor::FixedUpdate() { CheckSurface(); }

void SurfaceSensor::CheckSurface() {
    const bool inWater = waterTriggersCount > 0;
    currSurfaceStatePack.InWater = inWater;
    const engine::Vec3 origin = transform().position() + TransformPositionOffset;
    // The array is reused, so only the first `count` entries belong to this cast; those after it
    // may be left from earlier steps.
    const int count = engine::Physics::RaycastNonAlloc(origin, engine::Vec3::down(), std::span(currentHits),
                                                       CheckingRayLenght, SurfaceLayerMask);
    currSurfaceStatePack.AboveGround = false;
    currSurfaceStatePack.AboveWater = false;
    bool waterFound = false;
    bool groundFound = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = currentHits[static_cast<size_t>(i)];
        const engine::Collider* c = hit.collider.get();
        if (!c) continue;
        if (IsWater(*c)) {
            // In water the height from the entered volume stands and the ray leaves it alone.
            // Otherwise the first water hit replaces the old height even if it is lower, and later
            // hits only raise it: with 12 stored, hits at 3 and 5 give 5. With no hit the old
            // height stays, so read it together with AboveWater.
            if (!inWater && (!waterFound || hit.point.y > waterHeight)) waterHeight = hit.point.y;
            waterFound = true;
            currSurfaceStatePack.AboveWater = true;
        } else {
            if (!groundFound || hit.point.y > groundHeight) groundHeight = hit.point.y;
            groundFound = true;
            currSurfaceStatePack.AboveGround = true;
        }
    }
    // A body in water never counts as above it, even if the ray meets another water surface
    // further down.
    if (inWater) currSurfaceStatePack.AboveWater = false;
    if (PSS_DebugLog)
        engine::Log::Debug("{} surface: ground {} ({}), water {} ({}), in water {}", gameObject().name,
                           currSurfaceStatePack.AboveGround, groundHeight, currSurfaceStatePack.AboveWater, waterHeight,
                           inWater);
}

// ---------------------------------------------------------------------------
// PlayerSurfaceSensor
// ---------------------------------------------------------------------------

void PlayerSurfaceSensor::Awake() {
    SurfaceSensor::Awake();
    if (!player) player = engine::Ref<Game::Character::Player>(GetComponentInParent<Game::Character::Player>());
}

void PlayerSurfaceSensor::Init() { CheckSurface(); }

void PlayerSurfaceSensor::FixedUpdate() {
    CheckSurface();
    // Comes after CheckSurface, so the player's check can rely on this step's state and heights.
    if (auto* p = player.get()) p->CheckDrowning();
}

// ---------------------------------------------------------------------------
// CharacterWaterSensor
// ---------------------------------------------------------------------------

CharacterWaterSensor::CharacterWaterSensor() : slowUpdateProc([this] { SlowUpdate(); }, slowUpdateTime) {}

// The countdown's callback is bound to its own sensor, never to the source.
CharacterWaterSensor::CharacterWaterSensor(const CharacterWaterSensor& o)
    : WaterSensor(o),
      CWS_DebugLog(o.CWS_DebugLog),
      WaterEffect(o.WaterEffect),
      DepthForDrowning(o.DepthForDrowning),
      DrowningDamageMult(o.DrowningDamageMult),
      currentHitEntity(o.currentHitEntity),
      slowUpdateProc([this] { SlowUpdate(); }, slowUpdateTime) {}

void CharacterWaterSensor::Awake() {
    WaterSensor::Awake();
    if (auto* effect = WaterEffect.get()) effect->Play();
}

void CharacterWaterSensor::Init(HitEntity* entity) {
    WaterSensor::Init();
    // A null entity is accepted: SlowUpdate then returns without doing anything.
    currentHitEntity = engine::Ref<HitEntity>(entity);
}

void CharacterWaterSensor::FixedUpdate() {
    CheckSurface();
    // Calls SlowUpdate through the countdown, so the drowning test runs less often than the
    // surface check.
    slowUpdateProc.ProceedOnFixedUpdate();
}

void CharacterWaterSensor::SlowUpdate() {
    HitEntity* entity = currentHitEntity.get();
    if (!entity) return;
    // Compares heights only. With the surface at 10 m and a depth of 1.6 m, an entity at 8.5 m is
    // cleared, and one at 8.4 m or lower drowns. While no surface is known, the height of -1000 m
    // keeps ordinary positions out of the water.
    if (entity->transform().position().y + DepthForDrowning > waterHeight) {
        entity->IsInWater = false;
        return;
    }
    if (CWS_DebugLog) engine::Log::Debug("{} drowning under {}", entity->gameObject().name, waterHeight);
    entity->Drowning(waterHeight - DepthForDrowning, 1.f);
}

// ---------------------------------------------------------------------------
// CharacterSensor
// ---------------------------------------------------------------------------

void CharacterSensor::OnTriggerEnter(engine::Collider& other) {
    // Searches upwards from the collider, so one on a child of the talker is enough to set off the
    // greeting.
    auto* talker = other.GetComponentInParent<Game::Combat::TalkingObject>();
    if (talker && talker->IsGreetingAvaible()) talker->TalkPhraseOfType(Game::Combat::TalkingObject::PhraseType::Greeting);
}

}  // namespace Game::Character
