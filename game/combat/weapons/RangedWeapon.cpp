/*
 * Runs a gun that hits by ray: it decides whether a shot may go, takes the ammunition, casts the
 * pellets and reloads. The attacks pass through PrepareAttack, which asks GetRangedAttackState and
 * then spends a round; an empty cartridge found there leads to CheckRecharge and the Reload
 * routine. Rounds sit in the cartridge and in a reserve, which is either the player's ammo
 * container or the gun's own count, while a player's energy gun counts shots from stamina. Init
 * must run with the owner known, because it picks the player and the container that the other
 * methods read.
 */
#include "game/combat/weapons/RangedWeapon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/weapons/JointAmmoContainer.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/services/ads/HelpfullAdsManager.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Weapons {

using Character::RangedAttackState;

namespace {

constexpr float kMinDirection = 1e-12f;  // squared length below which a direction has none

float Now() { return static_cast<float>(engine::Time::time()); }

// The named transform among `root`'s descendants, or null.
engine::Transform* FindDescendant(engine::Transform& root, const char* name) {
    // Depth first: a child is compared before its own descendants, the first match wins, and the
    // root itself is not compared.
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform* child = root.GetChild(i);
        if (child->gameObject().name == name) return child;
        if (engine::Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void RangedWeapon::Start() {
    Archetype = WeaponArchetype::Ranged;
    Weapon::Start();
    // Radius of the scatter circle at distance one, since Attack adds the offset to a unit aim. An
    // angle of 5 degrees gives about 0.087, or 8.7 cm per metre. It is worked out once, here.
    maxScatterRadius = std::tan(ScatterAngle * std::numbers::pi_v<float> / 180.f);
    if (!Muzzle.get()) {
        if (engine::Transform* m = FindDescendant(transform(), MuzzleName)) Muzzle = engine::Ref<engine::Transform>(m);
    }
    if (WeaponObjects.empty()) WeaponObjects.emplace_back(&gameObject());
}

void RangedWeapon::OnEnable() { weaponName = gameObject().name; }

void RangedWeapon::OnDisable() {
    // The reload routine dies with the object: forget it, so that the gun
    // does not read Recharge for ever when it comes back.
    if (IsRecharging && !gameObject().activeInHierarchy()) {
        IsRecharging = false;
        // A reload still waiting compares its serial after the delay, finds it changed and ends
        // without filling the cartridge.
        ++reloadSerial_;
    }
}

Character::Player* RangedWeapon::OwnerPlayer() const { return player.get(); }

int32_t RangedWeapon::AmmoInCartridgeCount() const {
    if (const Character::Player* p = OwnerPlayer(); p && EnergyCost > 0.f) {
        // Whole shots the stamina can pay for, cut down: 50 stamina at a cost of 15 gives 3. The
        // cartridge field is not used in this case.
        return static_cast<int32_t>(p->stats.stamina.Current / EnergyCost);
    }
    return ammoInCartridgeCount;
}

int32_t RangedWeapon::Reserve() const {
    if (const JointAmmoContainer* c = AmmoContainer.get()) return c->GetAmmoCount();
    return AmmoOutOfCartridgeCount;
}

void RangedWeapon::SetReserve(int32_t value) {
    if (JointAmmoContainer* c = AmmoContainer.get()) {
        c->SetAmmoCount(value);
    } else {
        AmmoOutOfCartridgeCount = value;
    }
}

int32_t RangedWeapon::AmmoCount() const { return Reserve() + ammoInCartridgeCount; }

std::string RangedWeapon::AmmoCountText() const {
    const int32_t reserve = Reserve();
    if (reserve <= 0 && ammoInCartridgeCount <= 0) {
        if (UI::UIGame* hud = UI::UIGame::Instance()) hud->BulletsUIActive();
    }
    const std::string cartridge = std::to_string(AmmoInCartridgeCount());
    return IsFiniteAmmo ? cartridge + " / " + std::to_string(reserve) : cartridge;
}

// The sign picks the store: zero or less goes to the cartridge, more than zero to the reserve. So
// -1 is a shot and +30 is a pickup that still needs a reload. A player's gun with an energy cost
// pays one EnergyCost per call instead, whatever the amount.
void RangedWeapon::ChangeAmmo(int32_t amount) {
    if (amount <= 0) {
        if (Character::Player* p = OwnerPlayer(); p && EnergyCost != 0.f) {
            p->stats.stamina.Change(-EnergyCost);
        } else {
            ammoInCartridgeCount += amount;
        }
    } else {
        SetReserve(Reserve() + amount);
    }
    AmmoChangedEvent.Invoke(this);
}

void RangedWeapon::Init() {
    Weapon::Init();
    if (charactetLayerNumber < 0) {
        charactetLayerNumber = engine::LayerMask::NameToLayer("Character");
        characterLayerMask = charactetLayerNumber >= 0 ? 1u << charactetLayerNumber : 0u;
    }
    // Null when the owner is not a player; the stamina, crosshair, alarm and help branches all
    // depend on it.
    player = engine::Ref<Character::Player>(dynamic_cast<Character::Player*>(WeaponOwner()));
    if (player.get()) {
        AmmoManager* ammo = AmmoManager::Instance();
        AmmoContainer = engine::Ref<JointAmmoContainer>(ammo ? ammo->GetContainer(AmmoType) : nullptr);
    }
    // Fills the cartridge at once, without the reload delay. It must follow the container lookup,
    // because the rounds are drawn from Reserve().
    if (IsCartridgeEmpty()) RechargeFinish();
}

void RangedWeapon::DeInit() {
    AmmoChangedEvent.Clear();
    RechargeStartedEvent.Clear();
    Discharge();
}

// Looks for a friend in the line of fire: from the camera through the crosshair for a player, from
// the muzzle along the owner's forward for others. The mask holds only the character layer, so
// objects on other layers do not stop the ray, and only the first collider hit is judged. Where
// nothing can be decided the answer is false, which lets the shot go on.
bool RangedWeapon::FriendOnProbeLine() {
    HitEntity* owner = WeaponOwner();
    if (!owner) return false;
    engine::Vec3 origin, direction;
    if (OwnerPlayer()) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return false;
        const engine::Ray ray = cam->ScreenPointToRay(Combat::TargetManager::CrosshairStart());
        origin = ray.origin;
        direction = ray.direction;
    } else {
        origin = MuzzlePosition();
        direction = owner->transform().forward();
    }
    if (direction.sqrMagnitude() < kMinDirection) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction.normalized(), hit, AttackDistance, characterLayerMask,
                                  engine::QueryTriggers::Ignore)) {
        return false;
    }
    engine::Collider* collider = hit.collider.get();
    HitEntity* entity = collider ? collider->gameObject().GetComponentInParent<HitEntity>() : nullptr;
    if (!entity || entity == owner) return false;
    FactionsManager* factions = engine::Instance<FactionsManager>::TryGet();
    return factions && factions->GetRelations(entity->Faction, owner->Faction) == Relations::Friendly;
}

// More than a query: it stamps the time that Update uses for big guns and may start a reload. The
// order of tests matters, as a friend in the line is reported even during the cooldown or a
// reload.
RangedAttackState RangedWeapon::GetRangedAttackState() {
    LastGetStateTime = Now();
    if (FriendOnProbeLine()) return RangedAttackState::ShootInFriendly;
    if (Now() - lastAttackTime < AttackDelay) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    if (AmmoInCartridgeCount() > 0) return RangedAttackState::Shoot;
    CheckRecharge();
    return IsRecharging && EnergyCost == 0.f ? RangedAttackState::Recharge : RangedAttackState::Idle;
}

bool RangedWeapon::PrepareAttack() {
    if (GetRangedAttackState() != RangedAttackState::Shoot) return false;
    lastAttackTime = Now();
    // The round is taken before the event, so listeners read the count after the shot.
    ChangeAmmo(-1);
    PerformAttackEvent.Invoke(this);
    return true;
}

void RangedWeapon::Attack(HitEntity*) { PrepareAttack(); }

void RangedWeapon::Attack(HitEntity* owner, engine::Vec3 direction) {
    if (!PrepareAttack()) return;
    Combat::TargetManager* targets = Combat::TargetManager::TryInstance();
    if (!targets || direction.sqrMagnitude() < kMinDirection) return;
    // A shotgun blast costs one round, yet each pellet gets its own scatter, ray, damage event,
    // trace and alarm.
    const int32_t pellets = RangedType == RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
    const engine::Vec3 aim = direction.normalized();
    engine::Transform* muzzle = Muzzle.get();
    for (int32_t i = 0; i < pellets; ++i) {
        const engine::Vec3 d = aim + GetScatterVector(owner);
        if (d.sqrMagnitude() < kMinDirection) continue;
        const CastResult result = muzzle ? targets->ShootFromAt(owner, muzzle->position(), d.normalized(), AttackDistance)
                                         : targets->ShootAt(owner, d, AttackDistance);
        HitEntity* victim = result.HitEntity.get();
        if (result.TargetType == TargetType::Enemy && victim) {
            InflictDamageEvent.Invoke(this, owner, victim, result.HitPosition, result.HitVector, DefenceIgnorence);
            PlayHitSound(result.HitPosition);
        }
        MakeShootTrace(d, result.RayLength);
        // Set before AfterAttackEvent so its listeners can read this pellet's result; after a
        // blast the fields describe the last pellet cast.
        LastHitDirectionVector = d;
        LastHitPosition = result.HitPosition;
        LastShotHit = result.Hit;
        AfterAttackEvent.Invoke(this);
        OnShootAlarm(owner, victim);
    }
}

void RangedWeapon::Attack(HitEntity* owner, HitEntity* victim) {
    if (!victim) return;
    const engine::Vec3 target = victim->transform().position() + victim->NPCShootVectorOffset();
    engine::Vec3 direction;
    if (engine::Transform* muzzle = Muzzle.get()) {
        direction = target - muzzle->position();
        // With the muzzle on the aim point there is no direction to normalize, so the muzzle's
        // forward is used.
        direction = direction.sqrMagnitude() < kMinDirection ? muzzle->forward() : direction.normalized();
    } else {
        const engine::Vec3 from = owner ? owner->transform().position() : transform().position();
        direction = victim->transform().position() - from;
    }
    // This overload is virtual, so a launcher that overrides it throws its projectile from here.
    Attack(owner, direction);
}

engine::Vec3 RangedWeapon::GetScatterVector(HitEntity* owner) const {
    if (ScatterAngle == 0.f) return engine::Vec3::zero();
    const float u = engine::Random::value();
    const float a = engine::Random::Range(0.f, 360.f) * std::numbers::pi_v<float> / 180.f;
    // Squaring the random value crowds shots toward the centre: 0.5 gives a quarter of the radius,
    // so half of the shots fall within that quarter.
    float r = u * u * maxScatterRadius;
    if (const Character::Player* p = OwnerPlayer()) {
        const float stat = p->stats.GetPlayerStat(Character::Stats::StatsList::ScatterBullets);
        if (stat > 0.f) r *= stat;
    }
    const engine::Transform* basis = Muzzle.get();
    if (!basis) basis = owner ? &owner->transform() : &transform();
    return basis->up() * (r * std::sin(a)) + basis->right() * (r * std::cos(a));
}

void RangedWeapon::MakeShootTrace(engine::Vec3 direction, float length) {
    WeaponManager* shots = WeaponManager::Instance();
    if (Tracer.get() && shots) shots->StartTraceSfx(Muzzle.get(), Tracer.get(), direction, length);
}

void RangedWeapon::OnShootAlarm(HitEntity* owner, HitEntity* victim) {
    if (!OwnerPlayer() || ShootAlarmRange <= 0.f || !owner) return;
    Combat::EntityManager::Instance().OverallAlarm(WeaponOwner(), victim, MuzzlePosition(), ShootAlarmRange);
}

void RangedWeapon::CheckRecharge() {
    const int32_t reserve = Reserve();
    // A reload needs none running, something to draw from and room in the cartridge.
    if (!IsRecharging && (reserve > 0 || !IsFiniteAmmo) && AmmoInCartridgeCount() < AmmoCartridgeCapacity) {
        RechargeCall();
    }
    if (reserve <= 0 && IsFiniteAmmo) {
        Character::Player* p = OwnerPlayer();
        HelpfullAdsManager* ads = HelpfullAdsManager::Instance();
        if (p && p->CheckIsPlayerWeapon(this) && ads) {
            ads->OfferAssistance(EnergyCost != 0.f ? HelpfullAdsType::Stamina
                                                   : HelpfullAdsType::Ammo);
        }
    }
}

void RangedWeapon::RechargeCall() {
    if (!gameObject().activeInHierarchy()) return;  // a routine needs a live object
    StartRoutine(Reload(++reloadSerial_));
}

engine::Routine RangedWeapon::Reload(uint64_t serial) {
    RechargeStart();
    co_await engine::Seconds(RechargeDelay);
    // RechargeFinish, OnDisable and a newer RechargeCall all raise the serial. A reload started as
    // 4 that wakes to find 5 must not fill the cartridge a second time.
    if (serial != reloadSerial_) co_return;
    RechargeFinish();
}

void RangedWeapon::RechargeStart() {
    IsRecharging = true;
    rechargeStartTime = Now();
    RechargeStartedEvent.Invoke(this);
    if (BigGun) {
        for (const engine::Ref<engine::GameObject>& model : WeaponObjects) {
            if (engine::GameObject* g = model.get()) g->SetActive(true);
        }
    }
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    ++reloadSerial_;  // a reload still waiting has nothing left to do
    if (IsFiniteAmmo) {
        const int32_t reserve = Reserve();
        // Moves what fits or what is left. With capacity 30 and 12 loaded, a reserve of 50 moves
        // 18 and keeps 32, while a reserve of 10 moves 10 and leaves 22 loaded. A negative reserve
        // moves nothing.
        const int32_t moved = reserve < 0 ? 0 : std::min(AmmoCartridgeCapacity - ammoInCartridgeCount, reserve);
        ammoInCartridgeCount += moved;
        SetReserve(reserve - moved);
    } else {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    }
    AmmoChangedEvent.Invoke(this);
    RechargeSuccessfullEvent.Invoke(this);
    SaveAmmoOfDefaultHero();
}

void RangedWeapon::Discharge() {
    if (IsFiniteAmmo) {
        // The loaded rounds go back to the reserve before the cartridge is zeroed, so a finite gun
        // loses none. An infinite gun just drops them.
        SetReserve(Reserve() + ammoInCartridgeCount);
        SaveAmmoOfDefaultHero();
    }
    ammoInCartridgeCount = 0;
}

void RangedWeapon::SaveAmmoOfDefaultHero() {
    JointAmmoContainer* container = AmmoContainer.get();
    // Without a container there is nothing to save, and a gun fed by stamina has no rounds worth
    // storing.
    if (!container || EnergyCost > 0.f) return;
    Character::PlayerManager* players = Character::PlayerManager::TryInstance();
    HitEntity* owner = WeaponOwner();
    if (players && owner && players->DefaulPlayer() == owner) container->SaveAmmo();
}

float RangedWeapon::GetRechargeStatus() const {
    // Share of the delay that has passed: 0.5 s into a 2 s reload reads 0.25. It is not clamped,
    // so it grows past 1 later; without a delay it reads 1.
    return RechargeDelay > 0.f ? (Now() - rechargeStartTime) / RechargeDelay : 1.f;
}

engine::Vec3 RangedWeapon::MuzzlePosition() const {
    if (engine::Transform* m = Muzzle.get()) return m->position();
    return transform().position();
}

void RangedWeapon::Update() {
    // Models are switched back on only while GetRangedAttackState was called recently; this method
    // hides nothing.
    if (!BigGun || IsRecharging || Now() > LastGetStateTime + TimeToDisableBigGunModel) return;
    for (const engine::Ref<engine::GameObject>& model : WeaponObjects) {
        if (engine::GameObject* g = model.get(); g && !g->activeSelf()) g->SetActive(true);
    }
}

}  // namespace Game::Weapons
