/*
 * Plays the visuals of a shot: a burst at the muzzle, a line of tracer particles and a timed flash
 * flag. StartShootSFX restarts the flash and picks an emitter by shot kind, while StartTraceSfx
 * passes the shot's own direction to the tracer. The tracer and the manager register themselves in
 * Awake and unregister in OnDestroy, and a trace requested while no tracer is registered is
 * dropped. Update only counts the flash down.
 */
#include "game/combat/weapons/WeaponManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Weapons {

void GunSFX::Awake() {
    emmiters.clear();
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        emmiters.emplace_back(ps);
    }
}

void GunSFX::Emit(engine::Vec3 pos, engine::Vec3 direction) {
    ++emitCount;
    transform().SetPosition(pos);
    // A near-zero direction gives no facing, so the emitter keeps the rotation of its previous
    // shot.
    if (direction.sqrMagnitude() > 1e-8f) transform().SetRotation(engine::Quat::LookRotation(direction));
    for (const engine::Ref<engine::ParticleSystem>& e : emmiters) {
        if (engine::ParticleSystem* ps = e.get()) ps->Play();
    }
}

TraceSFX* TraceSFX::Instance() { return engine::Instance<TraceSFX>::TryGet(); }

void TraceSFX::Emit(engine::Vec3 pos, engine::Vec3 direction) {
    ++emitCount;
    if (direction.sqrMagnitude() < 1e-12f) return;
    const engine::Vec3 d = direction.normalized();
    for (const engine::Ref<engine::ParticleSystem>& e : emmiters) {
        engine::ParticleSystem* ps = e.get();
        if (!ps) continue;
        ps->Play();
        for (int i = 0; i < kTraceDots; ++i) {
            engine::EmitParams dot;
            // The first dot sits at pos and the last, i = 7, at 7 * 1.2 = 8.4 m along the shot.
            dot.position = pos + d * (kTraceSpacing * float(i));
            dot.velocity = d * kTraceSpeed;
            ps->Emit(dot, 1);
        }
    }
}

void TraceSFX::Awake() {
    // Fills emmiters; without this call the traces would have no systems to emit into.
    GunSFX::Awake();
    engine::Instance<TraceSFX>::Set(this);
}

void TraceSFX::OnDestroy() { engine::Instance<TraceSFX>::Clear(this); }

WeaponManager* WeaponManager::Instance() { return engine::Instance<WeaponManager>::TryGet(); }

void WeaponManager::Awake() { engine::Instance<WeaponManager>::Set(this); }

void WeaponManager::OnDestroy() { engine::Instance<WeaponManager>::Clear(this); }

GunSFX* WeaponManager::GetShotSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::Laser: return LaserShotSfx.get();
        case ShotSFXType::AlternativeLaser: return AlternativeLaserShotSfx.get();
        // None lands here too, so a shot of no stated kind uses the gun emitter.
        default: return GunShotSfx.get();
    }
}

void WeaponManager::StartShootSFX(engine::Transform* muzzle, ShotSFXType type) {
    // Set before the muzzle check, so a shot without a muzzle still flashes. Each further shot
    // restarts the full duration.
    flashTimeout = FlashDuration;
    isFlashing = true;
    if (!muzzle) return;
    if (GunSFX* sfx = GetShotSFX(type)) sfx->Emit(muzzle->position(), muzzle->forward());
}

void WeaponManager::StartTraceSfx(engine::Transform* muzzle, engine::GameObject*, engine::Vec3 direction, float) {
    TraceSFX* trace = TraceSFX::Instance();
    if (trace && muzzle) trace->Emit(muzzle->position(), direction);
}

void WeaponManager::ResetShootSFX() {
    isFlashing = false;
    for (const engine::Ref<GunSFX>* sfx : {&GunShotSfx, &LaserShotSfx, &AlternativeLaserShotSfx}) {
        // A child is destroyed with its parent, so an emitter left on a hero body would go with
        // it.
        if (GunSFX* s = sfx->get()) s->transform().SetParent(&transform());
    }
}

void WeaponManager::Update() {
    if (!DoFlash || !isFlashing) return;
    // With 0.1 s and frames of 0.04 s the timer reads 0.06, 0.02, then -0.02, and the flash ends
    // on the third frame.
    flashTimeout -= engine::Time::deltaTime();
    if (flashTimeout < 0.f) isFlashing = false;
}

void WeaponManager::OpenWeaponPanel() {
    if (engine::GameObject* panel = chooseWeaponPanel.get()) panel->SetActive(true);
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->Resume();
}

void WeaponManager::CloseWeaponPanel() {
    if (engine::GameObject* panel = chooseWeaponPanel.get()) panel->SetActive(false);
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->Resume();
}

}  // namespace Game::Weapons
