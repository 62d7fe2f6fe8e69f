/*
 * Turns drag input, the current state's values and the target's pose into the pose of the rig.
 * Update eases the live values toward the state; LateUpdate then takes pitch and yaw from
 * TargetAngles and places the rig behind the look point, at the distance AdjustLineOfSight allows.
 * The flags isDragging, stopTimer and valueNoted carry the free look from one frame to the next.
 * Start fills the state list before Restart, because nothing is blended or posed until a state is
 * current.
 */
#include "game/camera/PlayerCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/input/slots/InputManager.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Into 0..360.
float Wrap(float v) { return v - std::floor(v / 360.f) * 360.f; }
// The signed shortest turn from a to b.
float Turn(float a, float b) {
    // From 350 to 10, Wrap(-340) is 20, a turn of +20; from 10 to 350 it is 340, which becomes
    // -20.
    const float d = Wrap(b - a);
    return d > 180.f ? d - 360.f : d;
}
float Blend(float a, float b, float t) { return a + Turn(a, b) * std::clamp(t, 0.f, 1.f); }
// Adds or subtracts 360 once when beyond ±360.
float WrapOnce(float v) {
    // Only one turn is taken off, so 800 becomes 440; the callers clamp the result afterwards.
    if (v < -360.f) return v + 360.f;
    if (v > 360.f) return v - 360.f;
    return v;
}
float Damp(float from, float goal, float& velocity, float smoothTime, float dt) {
    return engine::Mathf::SmoothDamp(from, goal, velocity, smoothTime, kInf, dt);
}

}  // namespace

float PlayerCamera::ClampAngle(float angle, float min, float max) { return std::clamp(WrapOnce(angle), min, max); }

// Unlike ClampAngle this normalizes first: with limits -80..80, 350 becomes -10 and stays, where
// ClampAngle would give 80.
float PlayerCamera::GroundClampAngle(float angle, float min, float max) {
    return std::clamp(NormalizeAngle(angle), min, max);
}

float PlayerCamera::NormalizeAngle(float angle) {
    // fmod keeps the sign of its argument, so both corrections are needed: 190 becomes -170 and
    // -190 becomes 170.
    float v = std::fmod(angle, 360.f);
    if (v > 180.f) v -= 360.f;
    if (v < -180.f) v += 360.f;
    return v;
}

// The pointer refers into cameraStates, so it must not be kept across a change to the size of that
// list.
CameraStates* PlayerCamera::currentState() {
    return currentIndex_ >= 0 && currentIndex_ < int(cameraStates.size()) ? &cameraStates[currentIndex_] : nullptr;
}

void PlayerCamera::SwitchState(CameraTransition state) {
    const int i = static_cast<int>(state);
    if (i < 0 || i >= int(cameraStates.size())) {
        engine::Log::Once("PlayerCamera.NoState", "PlayerCamera has no entry for state {}; it keeps its state", i);
        return;
    }
    currentIndex_ = i;
    // Taken from the entry, not from the argument: TargetAngles branches on this value, so each
    // entry's transition has to match its index.
    cameraTransition = cameraStates[i].transition;
}

void PlayerCamera::StopTimer() {
    if (stopTimer) {
        isDragging = false;
        // Makes the next drag note the rig's angles afresh instead of continuing from the old
        // base.
        valueNoted = true;
    }
    stopTimer = false;
}

void PlayerCamera::CameraReset() {
    distance = 5.f;
    engine::Camera* cam = camera.get();
    if (cam) {
        cam->transform().SetLocalPosition({});
        cam->transform().SetLocalRotation(engine::Quat::identity());
    }
    // The state's record is overwritten as well, because Update would otherwise blend distance and
    // field of view back to the state's former values.
    if (CameraStates* s = currentState()) {
        s->fov = 60.f;
        s->distance = 5.f;
    }
    if (cam) {
        cam->fieldOfView = 60.f;
        cam->farClipPlane = 1000.f;
    }
}

void PlayerCamera::OnEndrag() {
    if (!stopTimer) stopTimer = true;
    if (!isDragging) ResetDragOffsets();
}

void PlayerCamera::ResetDragOffsets() {
    xDeg = 0.f;
    // Clamping zero matters only when the limits exclude it: with limits 10..60 the pitch offset
    // starts at 10.
    yDeg = std::clamp(0.f, float(yMinLimit), float(yMaxLimit));
}

float PlayerCamera::AdjustLineOfSight(Vec3 origin, Vec3 direction) {
    // During a drag the full distance is used without a ray test. The negated comparison also
    // catches a NaN distance.
    if (isDragging || !(distance > 0.f)) return distance;
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(origin, direction, distance, lineOfSightMask);
    // Sorted by distance so that the first hit not skipped below is the nearest one.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit& h : hits) {
        const engine::Collider* c = h.collider.get();
        if (!c) continue;
        if (c->transform().root().gameObject().CompareTag("Player")) continue;
        if (c->gameObject().GetComponentInParent<IgnoreCollision>()) continue;
        return h.distance;
    }
    return distance;
}

bool PlayerCamera::ValidateStates() {
    const bool complete = int(cameraStates.size()) >= kCameraTransitionCount;
    if (!complete) {
        engine::Log::Error("PlayerCamera on '{}' has {} camera states, needs {}; the missing ones take the defaults",
                           gameObject().name, cameraStates.size(), kCameraTransitionCount);
        while (int(cameraStates.size()) < kCameraTransitionCount) {
            CameraStates s;
            // The size before the push is the new entry's index: with four entries present, the
            // next one becomes state 4, Shoot.
            s.transition = static_cast<CameraTransition>(cameraStates.size());
            cameraStates.push_back(s);
        }
    }
    return complete;
}

void PlayerCamera::FindRig() {
    engine::Transform& rig = transform();
    // References already set are kept, so the second call, from Start, fills only what Awake could
    // not find.
    if (!cameraPivot && rig.childCount() > 0) cameraPivot = engine::Ref<engine::Transform>(rig.GetChild(0));
    if (camera) return;
    engine::Transform* pivot = cameraPivot.get();
    if (!pivot || pivot->childCount() == 0) return;
    engine::Transform* holder = pivot->GetChild(0);
    if (engine::Camera* cam = holder->gameObject().GetComponent<engine::Camera>()) {
        camera = engine::Ref<engine::Camera>(cam);
        holder->SetLocalPosition({});
        holder->SetLocalRotation(engine::Quat::identity());
    }
}

void PlayerCamera::Awake() {
    engine::Instance<PlayerCamera>::Set(this);
    FindRig();
}

void PlayerCamera::OnDestroy() { engine::Instance<PlayerCamera>::Clear(this); }

void PlayerCamera::Start() {
    FindRig();
    if (!camera) engine::Log::Error("PlayerCamera on '{}' finds no camera under its pivot", gameObject().name);
    ValidateStates();
    Restart();
}

void PlayerCamera::OnEnable() {
    // With an empty list there is no state to switch to yet; Start fills the list and then calls
    // Restart itself.
    if (!cameraStates.empty()) Restart();
}

void PlayerCamera::Restart() {
    SwitchState(CameraTransition::Ground);
    isDragging = false;
    if (engine::Transform* t = target.get()) {
        transform().SetRotation(t->rotation());
        const Vec3 e = t->eulerAngles();
        xAngle = NormalizeAngle(e.x);
        yAngle = NormalizeAngle(e.y);
    }
}

void PlayerCamera::Update() {
    Game::CameraInput::InputManager::Instance().GameUpdate();
    const CameraStates* s = currentState();
    if (!s) return;
    // At speed 5 and a frame of 0.02 s, t is 0.1, so a distance of 5 heading for 10 becomes 5.5.
    // At speed 0 the live values stay put.
    const float t = std::clamp(transitionSpeed * engine::Time::deltaTime(), 0.f, 1.f);
    auto blend = [t](float& value, float goal) {
        if (value != goal) value = engine::Mathf::Lerp(value, goal, t);
    };
    blend(distance, s->distance);
    blend(height, s->height);
    blend(left, s->left);
    blend(angle, s->angle);
    if (engine::Camera* cam = camera.get()) blend(cam->fieldOfView, s->fov);
}

void PlayerCamera::OnBeginDrag(float mouseX, float mouseY) {
    if (engine::GameObject* panel = TutorialPanel.get(); panel && panel->activeInHierarchy()) return;
    stopTimer = false;
    isDragging = true;
    // This method runs on each frame with mouse movement, but the base angles are noted once per
    // drag; xDeg and yDeg are offsets from them.
    if (valueNoted) {
        const Vec3 e = transform().eulerAngles();
        camerax = e.x;
        cameray = e.y;
        valueNoted = false;
    }
    // With xSpeed 200, an axis value of 1 adds 200 * 0.02 = 4 degrees, whatever the frame time. An
    // offset passing 180 wraps, so 182 becomes -178.
    xDeg = NormalizeAngle(std::clamp(WrapOnce(xDeg + mouseX * xSpeed * 0.02f), -360.f, 360.f));
    yDeg = NormalizeAngle(ClampAngle(yDeg - mouseY * ySpeed * 0.02f, float(yMinLimit), float(yMaxLimit)));
}

bool PlayerCamera::FollowsYawOnGround() const {
    if (ExternalFollowCamera) return true;
    const auto* anim = animationController.get();
    if (!anim) return false;
    return !anim->AnimOnGround || anim->input.inputMove.y > 0.f || anim->input.dodge;
}

Vec2 PlayerCamera::TargetAngles(engine::Transform& followed, float dt) {
    const Vec3 rig = transform().eulerAngles();
    const Vec3 aim = followed.eulerAngles();
    const CameraTransition state = cameraTransition;
    float pitch = 0.f, yaw = 0.f;
    if (state == CameraTransition::Rotating) {
        pitch = Blend(rig.x, 15.f, 30.f * dt);
        // The clamp caps the turn at one degree per frame: 0.6 degrees for a frame of 0.02 s, and
        // 1 degree from 1/30 s upward.
        yaw = rig.y + std::clamp(30.f * dt, 0.f, 1.f);
        pitch = std::clamp(WrapOnce(pitch), 0.f, angle + 50.f);
    } else if (!isDragging) {
        // The goal is written as the current angle plus the shortest turn, so damping crosses the
        // 0/360 seam the short way: from 350 toward 10 the goal is 370.
        pitch = Damp(rig.x, rig.x + Turn(rig.x, aim.x + angle), xVelocity, 2.f * smoothX, dt);
        if (state != CameraTransition::Ground || FollowsYawOnGround())
            yaw = Damp(rig.y, rig.y + Turn(rig.y, aim.y), yVelocity, 2.f * smoothY, dt);
        else
            yaw = yAngle;
    } else {
        // The blend factor reaches 1 at a frame time of 1/30 s, so on slower frames the view lands
        // exactly on the dragged angle.
        pitch = Blend(rig.x, camerax + yDeg, 30.f * dt);
        yaw = Blend(rig.y, cameray + xDeg, 30.f * dt);
        // These states allow negative pitch, hence the normalizing before the clamp: 350 becomes
        // -10, inside -60..100 for an angle of 20 and the default limits.
        if (state == CameraTransition::Ground || state == CameraTransition::Wall)
            pitch = std::clamp(NormalizeAngle(pitch), angle + float(yMinLimit), angle + float(yMaxLimit));
        else
            pitch = std::clamp(WrapOnce(pitch), 0.f, angle + 50.f);
    }
    return {pitch, yaw};
}

void PlayerCamera::LateUpdate() {
    if (EffectManager* effects = EffectManager::Instance()) effects->PostUpdate();
    engine::Transform* followed = target.get();
    // Looked up here rather than in Start, so a player manager that appears later is still picked
    // up; once set, the reference is kept.
    if (!animationController && followed)
        if (auto* players = Game::Character::PlayerManager::TryInstance()) animationController = players->AnimationController;

    const float mouseX = engine::Input::GetAxis("Mouse X"), mouseY = engine::Input::GetAxis("Mouse Y");
    if (mouseX != 0.f || mouseY != 0.f) {
        OnBeginDrag(mouseX, mouseY);
    } else {
        const CameraStates* s = currentState();
        // stopTimer is tested before it is set below, which gives a drag one quiet frame before it
        // ends.
        if (s && s->autoRotate && stopTimer) {
            isDragging = false;
            valueNoted = true;
        }
        stopTimer = true;
        if (!isDragging) ResetDragOffsets();
    }

    if (!followed || !currentState()) return;
    engine::Transform& rig = transform();
    const Vec3 current = rig.eulerAngles();
    const Vec2 angles = TargetAngles(*followed, engine::Time::deltaTime());
    // A non-finite result is replaced by the rig's current angle, so it does not enter the
    // rotation.
    xAngle = std::isfinite(angles.x) ? NormalizeAngle(angles.x) : NormalizeAngle(current.x);
    yAngle = std::isfinite(angles.y) ? NormalizeAngle(angles.y) : NormalizeAngle(current.y);
    rig.SetRotation(engine::Quat::Euler(xAngle, yAngle, 0.f));
    const Vec3 look = followed->position() + Vec3{0.f, height, 0.f};
    // Read after SetRotation, since the offset must follow this frame's direction. With height 1
    // and distance 5 the rig sits 5 m behind a point 1 m above the target.
    const Vec3 back = -rig.forward();
    rig.SetPosition(look + back * AdjustLineOfSight(look, back));
    if (engine::Transform* pivot = cameraPivot.get()) pivot->SetLocalPosition({left, 0.f, 0.f});
}
