/*
 * Runs two flows that share the camera and the entity lookup. Each frame the aim point glides
 * toward the crosshair's goal, the goal is chosen anew from AutoAimTarget or the start point, and
 * the finder's target then settles what shows. Shots pass from ShootAt through ShootFromAt to
 * CastWithRay, which classifies the hit and leaves a copy in castResult. AutoAimTarget has two
 * writers, the timed probe and the finder step in Update, and the probe gives way while the finder
 * holds a target.
 */
#include "game/combat/targets/TargetManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Combat {

using Weapons::CastResult;
using Weapons::TargetType;

namespace {

// Directions shorter than 1e-6 count as zero, since the test compares squared lengths.
constexpr float kMinDirection = 1e-12f;   // squared
constexpr float kDefaultFarClip = 1000.f;  // m, without a camera
constexpr float kSettled = 0.01f;          // px from its goal at which the aim point stops gliding

Character::HitEntity* EntityOf(const engine::RaycastHit& hit) {
    engine::Collider* collider = hit.collider.get();
    return collider ? collider->gameObject().GetComponentInParent<Character::HitEntity>() : nullptr;
}

}  // namespace

// The layer number is static and stays -1 until it is looked up here; CastWithRay skips its search
// behind a vehicle while it is negative.
void TargetManager::Awake() {
    engine::Instance<TargetManager>::Set(this);
    chatacterLayerNumber = engine::LayerMask::NameToLayer("Character");
    crosshairImagePosition = ropeAimPosition = CrosshairStartPoint();
}

void TargetManager::Start() {
    if (Character::PlayerManager* players = Character::PlayerManager::TryInstance()) player = players->Player;
    castResult = CastResult{};
    // A camera that is already set is kept; otherwise the player rig's camera comes first and the
    // main camera second.
    if (!Camera.get()) {
        engine::Camera* cam = nullptr;
        if (PlayerCamera* rig = PlayerCamera::Instance()) cam = rig->camera.get();
        if (!cam) cam = engine::Camera::main();
        Camera = engine::Ref<engine::Camera>(cam);
    }
    // This has to follow the camera choice, because the finder is looked up on that camera's
    // object.
    if (engine::Camera* cam = Camera.get(); cam && !mainTargetController.get()) {
        mainTargetController = engine::Ref<TargetController>(cam->GetComponent<TargetController>());
    }
    crosshairImagePosition = ropeAimPosition = CrosshairStartPoint();
    // Probing needs both the image and the start rectangle. Without either, auto-aim is off
    // whatever the profile holds, and Update never runs the probe.
    if (CrosshairImage.get() && CrosshairStartRect.get()) {
        probing_ = true;
        probeTimer_ = 0.f;
        LoadAutoAim();
    } else {
        UseAutoAim = false;
    }
}

engine::Vec3 TargetManager::CrosshairStart() {
    if (const TargetManager* aim = TryInstance(); aim && aim->CrosshairStartRect.get()) return aim->CrosshairStartPoint();
    return {float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f, 0.f};
}

engine::Vec3 TargetManager::CrosshairStartPoint() const {
    engine::RectTransform* start = CrosshairStartRect.get();
    if (!start) return {float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f, 0.f};
    // Asking a rectangle for its screen place lays the canvas out: once per screen size.
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // The cache follows the screen size alone, so a rectangle moved or replaced at an unchanged
    // size is not noticed until startKnown_ is cleared.
    if (!startKnown_ || w != startScreenW_ || h != startScreenH_) {
        const engine::Vec2 c = start->GetScreenCenter();
        startPoint_ = {c.x, c.y, 0.f};
        startScreenW_ = w;
        startScreenH_ = h;
        startKnown_ = true;
    }
    return startPoint_;
}

engine::Vec3 TargetManager::TargetLocalOffset() const {
    const engine::Transform* t = AutoAimTarget.get();
    if (!t) return engine::Vec3::zero();
    // The offset is laid along the target's own axes and so turns with it: {0, 1.5, 0} stays on
    // the target's up axis even when it leans.
    return t->right() * autoAimOffset.x + t->up() * autoAimOffset.y + t->forward() * autoAimOffset.z;
}

engine::Vec3 TargetManager::CurrCrosshairPosition() const {
    const engine::Image* image = CrosshairImage.get();
    return image ? image->transform().position() : CrosshairStartPoint();
}

engine::Ray TargetManager::GetCameraScreenPointToRay() const {
    const engine::Camera* cam = Camera.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return engine::Ray{};
    return cam->ScreenPointToRay(CrosshairStartPoint());
}

float TargetManager::FarClip() const {
    if (const engine::Camera* cam = Camera.get()) return cam->farClipPlane;
    if (const engine::Camera* cam = engine::Camera::main()) return cam->farClipPlane;
    return kDefaultFarClip;
}

CastResult TargetManager::ShootAt(HitEntity* owner, engine::Vec3 direction, float maxShootDistance) {
    // The hold offset is added in world axes and does not turn with the owner: an owner at {5, 0,
    // 2} fires from {5, 1, 2} by default. Without an owner the shot starts at the offset itself.
    const engine::Vec3 from =
        (owner ? owner->transform().position() : engine::Vec3::zero()) + HumanoidWeaponHoldPosition;
    return ShootFromAt(owner, from, direction, maxShootDistance);
}

CastResult TargetManager::ShootFromAt(HitEntity* owner, engine::Vec3 fromPos, engine::Vec3 direction,
                                      float maxShootDistance) {
    // This must come before normalising, as a zero vector has no direction. castResult is replaced
    // here too, so its readers do not see the previous shot's hit.
    if (direction.sqrMagnitude() < kMinDirection) {
        CastResult none;
        none.HitPosition = fromPos;
        castResult = none;
        return none;
    }
    engine::Ray ray;
    ray.origin = fromPos;
    ray.direction = direction.normalized();
    return CastWithRay(owner, ray, maxShootDistance);
}

// Expects a ray direction of length 1, which ShootFromAt provides: the end point of a miss is the
// direction times maxDistance. Other callers have to normalise it themselves.
CastResult TargetManager::CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance) {
    if (maxDistance <= 0.f) maxDistance = FarClip();
    CastResult r;
    r.TargetType = TargetType::None;
    r.HitVector = ray.direction;
    r.RayLength = maxDistance;
    // The record is first filled as a full-length miss, so the early return below needs no more
    // work: from {0, 1, 0} along +z over 50 m it ends at {0, 1, 50}.
    r.HitPosition = ray.origin + ray.direction * maxDistance;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, maxDistance, ShootingLayerMask,
                                  engine::QueryTriggers::Ignore)) {
        castResult = r;
        return r;
    }
    engine::Collider* collider = hit.collider.get();
    r.TargetObject = engine::Ref<engine::GameObject>(collider ? &collider->gameObject() : nullptr);
    // Whatever is hit starts as Default; only a living, non-friendly entity is raised to Enemy
    // further down.
    r.TargetType = TargetType::Default;
    r.HitPosition = hit.point;
    r.Hit = true;
    r.RayLength = (hit.point - ray.origin).magnitude();
    HitEntity* entity = EntityOf(hit);
    // The shooter's own colliders still stop the ray, but the hit stays Default and no entity is
    // recorded.
    if (!entity || entity == owner) {
        castResult = r;
        return r;
    }
    r.HitEntity = engine::Ref<HitEntity>(entity);
    FactionsManager* factions = engine::Instance<FactionsManager>::TryGet();
    // Friendship needs both an owner and a factions manager; when either is absent, every living
    // entity counts as an enemy. Friends and the dead stay Default, though HitEntity still names
    // them.
    const bool friendly =
        owner && factions && factions->GetRelations(owner->Faction, entity->Faction) == Relations::Friendly;
    if (!entity->IsDead() && !friendly) r.TargetType = TargetType::Enemy;
    // A hostile vehicle gets a second ray from the point on its skin, limited to the character
    // layer so that bodywork on other layers does not stop it. An occupant found within range
    // takes over the position and entity, while TargetObject and TargetType keep what the vehicle
    // gave.
    if (r.TargetType == TargetType::Enemy && dynamic_cast<Vehicle::VehicleStatus*>(entity)) {
        // The sign test guards the shift, which is undefined for a negative count; a mask of 0
        // then skips the second ray.
        const uint32_t mask = chatacterLayerNumber >= 0 ? 1u << chatacterLayerNumber : 0u;
        engine::RaycastHit behind;
        if (mask && engine::Physics::Raycast(hit.point, ray.direction, behind, VehiclePierceRange, mask,
                                             engine::QueryTriggers::Ignore)) {
            if (HitEntity* driver = EntityOf(behind); driver && driver != entity && driver != owner) {
                r.HitPosition = behind.point;
                r.HitEntity = engine::Ref<HitEntity>(driver);
                // Measured from the muzzle again, not from the skin: a car hit at 20 m with its
                // driver 1.5 m further on gives 21.5.
                r.RayLength = (behind.point - ray.origin).magnitude();
            }
        }
    }
    castResult = r;
    return r;
}

void TargetManager::LoadAutoAim() {
    UseAutoAim = GlobalComponent::BaseProfile::ResolveValue<bool>(AutoAimKey, true);
    if (engine::Toggle* toggle = AutoAimToggle.get()) toggle->SetIsOnWithoutNotify(UseAutoAim);
}

void TargetManager::SaveAutoAim() { GlobalComponent::BaseProfile::StoreValue<bool>(UseAutoAim, AutoAimKey); }

void TargetManager::ChangeAutoAim() {
    UseAutoAim = !UseAutoAim;
    // Set without notifying, because the toggle is bound to this method and a notification would
    // call back into it.
    if (engine::Toggle* toggle = AutoAimToggle.get()) toggle->SetIsOnWithoutNotify(UseAutoAim);
    // Update moves the crosshair only while auto-aim is on, so after switching off nothing else
    // would bring it home.
    SetCrosshairPosition(CrosshairStartPoint());
    SaveAutoAim();
}

void TargetManager::SetCrosshairPosition(engine::Vec3 screen) {
    engine::Image* image = CrosshairImage.get();
    if (!image) return;
    engine::Transform& t = image->transform();
    const engine::Vec3 now = t.position();  // keeps the canvas plane's depth
    // Both axes must be within the tolerance to skip the write; a change of 0.004 px in x and y is
    // dropped.
    if (std::abs(now.x - screen.x) < kSettled && std::abs(now.y - screen.y) < kSettled) return;
    t.SetPosition({screen.x, screen.y, now.z});
}

void TargetManager::ShowCrosshair(bool shown) {
    engine::Image* image = CrosshairImage.get();
    if (image && image->enabled() != shown) image->SetEnabled(shown);
}

void TargetManager::AutoAimProbe() {
    TargetController* finder = mainTargetController.get();
    // While the finder has a target, Update copies it into AutoAimTarget each frame, so the probe
    // must not clear it.
    if (finder && finder->currentTarget.get()) return;
    // Cleared before the tests, so that each early return below leaves no target rather than an
    // old one.
    AutoAimTarget = nullptr;
    if (!enabled()) return;
    engine::Camera* cam = Camera.get();
    if (!cam) return;
    const engine::Ray ray = cam->ScreenPointToRay(CrosshairStartPoint());
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, AimingLayerMask,
                                  engine::QueryTriggers::Ignore)) {
        return;
    }
    HitEntity* entity = EntityOf(hit);
    if (!entity || entity->IsDead()) return;
    AutoAimTarget = engine::Ref<engine::Transform>(&entity->transform());
    // Stored together with the target, since TargetLocalOffset combines the two; changing one
    // alone would aim beside the entity.
    autoAimOffset = entity->NPCShootVectorOffset();
}

void TargetManager::Update() {
    const float dt = engine::Time::deltaTime();
    if (probing_) {
        probeTimer_ += dt;
        if (probeTimer_ >= aimingUpdateRate) {
            // The remainder carries over to keep the average rate: at 0.5 s a timer of 0.52
            // restarts from 0.02. A rate of 0 or less probes every frame, and a long frame still
            // probes only once.
            probeTimer_ = aimingUpdateRate > 0.f ? probeTimer_ - aimingUpdateRate : 0.f;
            AutoAimProbe();
        }
    }
    // 1-2: the aim point glides toward where the crosshair should be.
    const engine::Vec3 left = crosshairImagePosition - ropeAimPosition;
    // The goal compared here is the one chosen in the previous frame, as step 3 runs later. A
    // glide by fractions would only creep toward it, hence the snap at the end.
    if (left.sqrMagnitude() < kSettled * kSettled) {
        ropeAimPosition = crosshairImagePosition;  // settled: an idle frame moves nothing
    } else {
        // Moves by a share of the remaining gap: dt 0.02 at speed 5 gives 0.1, so 10 px of a 100
        // px gap. The clamp at 1 keeps a long frame from overshooting.
        ropeAimPosition += left * std::clamp(dt * autoAimPositioningSpeed, 0.f, 1.f);
    }
    engine::Image* image = CrosshairImage.get();
    // 3: the crosshair's place and colour (without an image the aim stays home).
    // Its visibility is settled over steps 3 and 4 and written once.
    bool shown = image && image->enabled();
    if (!image) crosshairImagePosition = CrosshairStartPoint();
    if (image) {
        if (HideCrosshair) {
            shown = false;
        } else {
            shown = true;
            const engine::Transform* target = AutoAimTarget.get();
            engine::Camera* cam = Camera.get();
            if (target && MoveCrosshair && cam) {
                const engine::Vec3 screen = cam->WorldToScreenPoint(target->position() + TargetLocalOffset());
                // The depth is dropped because the glide measures its gap in all three axes, and a
                // depth in metres would count as pixels.
                crosshairImagePosition = {screen.x, screen.y, 0.f};
            } else {
                crosshairImagePosition = CrosshairStartPoint();
            }
            const engine::Color tint = target && ColorCrosshair && UseAutoAim ? kAutoAimColour : CrosshairColor;
            if (!(image->color == tint)) image->color = tint;
        }
    }
    // 4: the finder's target rules whether the crosshair shows.
    if (TargetController* finder = mainTargetController.get()) {
        if (engine::Transform* current = finder->currentTarget.get()) {
            shown = true;
            AutoAimTarget = engine::Ref<engine::Transform>(current);
            // The finder's target is aimed at directly, so an offset left by a probed entity must
            // go. Both values take effect in step 3 of the next frame.
            autoAimOffset = engine::Vec3::zero();
        } else {
            shown = false;
        }
    }
    ShowCrosshair(shown);
    // 2, written last: only a crosshair that shows is moved.
    if (UseAutoAim && shown) SetCrosshairPosition(ropeAimPosition);
}

void TargetManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("ChangeAutoAim", &TargetManager::ChangeAutoAim);
    t.Add("LoadAutoAim", &TargetManager::LoadAutoAim);
    t.Add("SaveAutoAim", &TargetManager::SaveAutoAim);
}

}  // namespace Game::Combat
