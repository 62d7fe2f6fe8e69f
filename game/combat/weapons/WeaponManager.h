// The one hub of shot effects: the muzzle emitters by shot kind, the tracer
// emitter and the muzzle flash timer, plus the weapon choice panel.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "game/combat/weapons/WeaponTypes.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Game::Weapons {

// A muzzle emitter: plays every particle system among its children.
class GunSFX : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;  // gathered when created

    // Moves to `pos`, faces `direction` and plays every emitter.
    void Emit(engine::Vec3 pos, engine::Vec3 direction);
    int32_t emitCount = 0;  // Emit calls, for tests

protected:
    void Awake() override;
};

// The bullet tracer emitter (one per scene). Each trace is a line of
// particles along the shot, emitted into its systems (which keep playing),
// so that the pellets of one blast each leave their own.
class TraceSFX : public GunSFX {
public:
    static constexpr int kTraceDots = 8;
    static constexpr float kTraceSpacing = 1.2f;  // m between dots
    static constexpr float kTraceSpeed = 60.f;    // m/s along the shot

    static TraceSFX* Instance();
    void Emit(engine::Vec3 pos, engine::Vec3 direction);

protected:
    void Awake() override;
    void OnDestroy() override;
};

class WeaponManager : public engine::Behaviour {
public:
    static constexpr float TracerDestroyTime = 1.0f;  // s

    static WeaponManager* Instance();

    engine::Ref<GunSFX> GunShotSfx;
    engine::Ref<GunSFX> LaserShotSfx;
    engine::Ref<GunSFX> AlternativeLaserShotSfx;
    bool DoFlash = true;
    float FlashDuration = 0.1f;  // s
    engine::Ref<engine::GameObject> chooseWeaponPanel;
    float flashTimeout = 0.f;
    bool isFlashing = false;
    engine::Ref<engine::GameObject> WaterMark;

    void StartShootSFX(engine::Transform* muzzle, ShotSFXType type);
    GunSFX* GetShotSFX(ShotSFXType type) const;
    // The trace object and the length are not used.
    void StartTraceSfx(engine::Transform* muzzle, engine::GameObject* trace, engine::Vec3 direction, float length);
    void StopShootSFX() { isFlashing = false; }
    // Before a hero body goes: the emitters come back under the manager.
    void ResetShootSFX();
    void OpenWeaponPanel();
    void CloseWeaponPanel();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

}  // namespace Game::Weapons
