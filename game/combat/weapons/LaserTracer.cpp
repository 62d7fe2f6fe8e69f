/*
 * Draws laser beams in answer to the weapon's attack event. Bind subscribes once, and each shot
 * then runs the virtual ShootLaser and stamps lastLaserTime, which the Update methods compare with
 * LifeTime to empty the lines. Lines are kept between shots and go back to the pool when the
 * component is disabled.
 */
#include "game/combat/weapons/LaserTracer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/combat/weapons/GunVariants.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Weapons {

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

void LaserTracer::Awake() { Bind(); }

void LaserTracer::Start() {
    if (SegmentLength <= 0.f) {
        refused_ = true;
        engine::Log::Error("LaserTracer on '{}': segment length {} refused; no laser line is drawn",
                           gameObject().name, SegmentLength);
    }
    Bind();
}

void LaserTracer::Bind() {
    // Awake and Start both call this, so a weapon missing at the first call can be found at the
    // second; the early return keeps a bound tracer from subscribing twice.
    if (currentRangedWeapon.get()) return;
    RangedWeapon* weapon = GetComponent<RangedWeapon>();
    if (!weapon) return;
    currentRangedWeapon = engine::Ref<RangedWeapon>(weapon);
    shots_ = weapon->AfterAttackEvent.Subscribe(this, [this](Weapon*) {
        ShootLaser();
        lastLaserTime = Now();
    });
}

void LaserTracer::ShootLaser() {
    RangedWeapon* weapon = currentRangedWeapon.get();
    if (weapon && isActiveAndEnabled()) LineFromMuzzle(weapon->Muzzle.get(), currentLaser);
}

void LaserTracer::LineFromMuzzle(engine::Transform* muzzle, engine::Ref<engine::LineRenderer>& line) {
    RangedWeapon* weapon = currentRangedWeapon.get();
    // SegmentLength is tested here as well as in Start because it is a public field: with 0, a
    // positive length would give an infinite n and the loop below would not end.
    if (!weapon || !muzzle || refused_ || SegmentLength <= 0.f) return;
    const engine::Vec3 dir = weapon->LastHitDirectionVector.normalized();
    if (!line.get()) {
        auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
        engine::GameObject* g = pools ? pools->GetFromPool(LaserPrefab) : nullptr;
        engine::LineRenderer* renderer = g ? g->GetComponent<engine::LineRenderer>() : nullptr;
        if (!renderer) {
            engine::Log::Error("LaserTracer on '{}': no line from template '{}'", gameObject().name, LaserPrefab);
            // An instance without a LineRenderer goes straight back, since nothing would hold it
            // afterwards.
            if (g) pools->ReturnToPool(g);
            return;
        }
        line = engine::Ref<engine::LineRenderer>(renderer);
    }
    const engine::Vec3 from = muzzle->position();
    const float length = weapon->LastShotHit ? (weapon->LastHitPosition - from).magnitude() : kMissLength;
    // The strict comparison in the loop keeps a joint from landing on the end point. A hit 12 m
    // away with 5 m segments gives n = 2.4, so joints at 5 and 10 m and four points in all.
    const float n = length / SegmentLength;
    std::vector<engine::Vec3> points{from};
    for (int i = 1; static_cast<float>(i) < n; ++i) {
        points.push_back(from + dir * (SegmentLength * static_cast<float>(i)) +
                         muzzle->right() * engine::Random::Range(-LaserScatter, LaserScatter) +
                         muzzle->up() * engine::Random::Range(-LaserScatter, LaserScatter));
    }
    // The two ends get no scatter, so the beam starts exactly at the muzzle and keeps its full
    // length.
    points.push_back(from + dir * length);
    line.get()->SetPositions(std::move(points));
}

void LaserTracer::Clear(engine::Ref<engine::LineRenderer>& line, bool release) {
    engine::LineRenderer* renderer = line.get();
    if (!renderer) return;
    // Emptying without release keeps the renderer for the next shot, which then needs no pool
    // request.
    renderer->SetPositionCount(0);
    if (!release) return;
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::TryGet()) pools->ReturnToPool(&renderer->gameObject());
    line = nullptr;
}

void LaserTracer::Update() {
    if (currentLaser.get() && Now() > lastLaserTime + LifeTime) Clear(currentLaser, false);
}

void LaserTracer::OnDisable() { Clear(currentLaser, true); }

void FireEyesTracer::ShootLaser() {
    LaserTracer::ShootLaser();
    auto* eyes = dynamic_cast<FireEyes*>(currentRangedWeapon.get());
    if (eyes && isActiveAndEnabled()) LineFromMuzzle(eyes->SecondMuzzle.get(), secondLaser);
}

void FireEyesTracer::Update() {
    LaserTracer::Update();
    // Both beams share lastLaserTime, so they expire together.
    if (secondLaser.get() && Now() > lastLaserTime + LifeTime) Clear(secondLaser, false);
}

void FireEyesTracer::OnDisable() {
    LaserTracer::OnDisable();
    Clear(secondLaser, true);
}

}  // namespace Game::Weapons
