// The player's aim: the on-screen crosshair, the smoothed aim point that the
// rope and throws use, auto-aim on a target of the camera's target finder
// (or one the probe finds under the crosshair), and the gun ray of every
// hit-scan shot (ShootAt, ShootFromAt), which decides what a bullet hits and
// whether that counts as an enemy. NPC shots go through the same ray.
//
// Rules beyond the plain operations:
// - Screen points are pixels from the bottom-left; the crosshair sits on a
//   screen-space overlay canvas, whose world space is the screen.
// - Every shot returns its own CastResult (`castResult` keeps a copy of the
//   last one for readers); two shots in one frame never share a record.
// - A hit's entity is the HitEntity on the collider's object or its parents
//   (NPC colliders sit on their models). Bullets pass through triggers.
// - A zero shot direction casts nothing: the result is a miss of length 0.
// - Without the camera's target finder its steps are skipped (the crosshair
//   keeps what the crosshair update gave it).
// - The aim point and the crosshair's place start on the crosshair's start
//   (the screen centre without one), so that the rope aims through the
//   centre in a scene without a crosshair.
// - The crosshair's visibility is settled over the frame's steps and written
//   once, and a hidden crosshair is not moved: an idle frame rebuilds no HUD.
// - The start rectangle's screen point is taken once per screen size (the
//   HUD does not move it).
// - The crosshair's start rectangle is `CrosshairStartRect`: the static
//   CrosshairStart() gives its screen point (the screen centre without one).
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiTypes.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/weapons/WeaponTypes.h"
#include "game/ui/shop/WeaponNameList.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
class Toggle;
}  // namespace engine
namespace Game::Character {
class HitEntity;
class Player;
}  // namespace Game::Character

namespace Game::Combat {

class TargetManager : public engine::Behaviour {
public:
    using HitEntity = Character::HitEntity;
    using CastResult = Weapons::CastResult;

    static constexpr float VehiclePierceRange = 4.0f;  // m behind a hostile car's skin
    static constexpr const char* AutoAimKey = "AutoAim";
    static inline const engine::Color kAutoAimColour{0.f, 1.f, 0.f, 1.f};

    static TargetManager* TryInstance() { return engine::Instance<TargetManager>::TryGet(); }
    static TargetManager* Instance() { return TryInstance(); }
    static inline int32_t chatacterLayerNumber = -1;  // the layer "Character"

    uint32_t AimingLayerMask = ~0u;                 // what the auto-aim probe sees
    static inline uint32_t ShootingLayerMask = ~0u;  // what bullets hit
    Items::WeaponNameList weaponsWithoutAim = Items::WeaponNameList::None;
    bool HideCrosshair = false;
    CastResult castResult;  // the last shot's result
    engine::Ref<engine::Image> CrosshairImage;
    engine::Color CrosshairColor{1.f, 1.f, 1.f, 1.f};
    engine::Ref<engine::RectTransform> CrosshairStartRect;
    float autoAimPositioningSpeed = 1.f;  // per second
    float aimingUpdateRate = 0.5f;        // s between auto-aim probes
    engine::Vec3 crosshairImagePosition;  // screen point where the crosshair should be
    bool UseAutoAim = false;
    engine::Ref<engine::Toggle> AutoAimToggle;
    bool MoveCrosshair = true;
    bool ColorCrosshair = true;
    engine::Ref<engine::Transform> AutoAimTarget;
    engine::Ref<engine::Camera> Camera;  // the camera rays go through
    engine::Vec3 HumanoidWeaponHoldPosition{0.f, 1.f, 0.f};  // a shooter's gun above its position
    engine::Vec3 ropeAimPosition;  // screen point, the smoothed aim
    engine::Ref<Character::Player> player;
    engine::Vec3 autoAimOffset;
    engine::Ref<TargetController> mainTargetController;
    engine::Ref<engine::GameObject> Sparks;

    // The crosshair start's screen point: the scene's manager's start rectangle,
    // else the screen centre (the body controller and the rope ask it).
    static engine::Vec3 CrosshairStart();
    engine::Vec3 CrosshairStartPoint() const;

    engine::Vec3 TargetLocalOffset() const;
    engine::Vec3 RopeAimPosition() const { return ropeAimPosition; }
    engine::Vec3 CurrCrosshairPosition() const;
    bool HasAutoAimTarget() const { return AutoAimTarget.get() != nullptr; }
    engine::Ray GetCameraScreenPointToRay() const;

    // From the owner's position + HumanoidWeaponHoldPosition along `direction`.
    CastResult ShootAt(HitEntity* owner, engine::Vec3 direction, float maxShootDistance);
    CastResult ShootFromAt(HitEntity* owner, engine::Vec3 fromPos, engine::Vec3 direction, float maxShootDistance);
    // maxDistance <= 0: the camera's far clip distance.
    CastResult CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance);

    void LoadAutoAim();
    void SaveAutoAim();
    // Bound to the toggle: flips auto-aim, puts the crosshair home, saves.
    void ChangeAutoAim();
    // The auto-aim probe (every aimingUpdateRate s once started).
    void AutoAimProbe();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { engine::Instance<TargetManager>::Clear(this); }

private:
    // These write only what changed: an idle frame rebuilds no HUD.
    void SetCrosshairPosition(engine::Vec3 screen);
    void ShowCrosshair(bool shown);
    float FarClip() const;
    mutable engine::Vec3 startPoint_;
    mutable int startScreenW_ = 0, startScreenH_ = 0;
    mutable bool startKnown_ = false;
    bool probing_ = false;
    float probeTimer_ = 0.f;
};

}  // namespace Game::Combat
