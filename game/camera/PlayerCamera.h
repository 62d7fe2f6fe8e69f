// The player's third-person camera: a rig that follows its target (the
// hero, its ragdoll, a driven vehicle) in one of seven states, blends toward
// the state's distance, height, side offset, pitch offset and field of view,
// looks around on drags and keeps walls out of the line of sight.
//
// Layout: this component on the rig; the rig's first child is the pivot
// (shifted sideways by `left`); the pivot's first child carries the camera,
// which the camera effects move. Each frame, in Update: the input manager
// fills the input slots, then the live values blend toward the current
// state's at `transitionSpeed` per second (linear, so the blend depends on
// the frame rate). In LateUpdate: the effects' post-update, the drag step,
// the target angles by state, then the pose.
//
// Free look: the first non-zero drag axis ("Mouse X", "Mouse Y") starts it;
// in an autoRotate state it ends on the second frame without drag, in the
// others it holds until StopTimer (a diagonal push of the move stick).
//
// Decisions:
// - Without a target (or once it is destroyed) the rig is not posed at all;
//   other components may move it meanwhile.
// - The state list is checked when the camera starts: missing entries are
//   logged and filled with the default values, so every state can be
//   switched to; SwitchState of a value outside the list logs and keeps the
//   current state.
// - The line of sight stops at the nearest hit that is not part of an
//   object whose root is tagged "Player" and does not carry IgnoreCollision
//   (the hero's own colliders, a driven car), so the camera sits exactly at
//   the first wall.
// - Start and enable note the target's yaw as the held yaw, so a hero
//   standing still keeps the view it was met with.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/camera/Camera.h"
#include "game/character/movement/AnimationController.h"

enum class CameraTransition { Ground = 0, Wall = 1, Fly = 2, Glide = 3, Shoot = 4, CroushShoot = 5, Rotating = 6 };
inline constexpr int kCameraTransitionCount = 7;

// One state's values; entry k of the list describes state k.
struct CameraStates {
    CameraTransition transition = CameraTransition::Ground;
    bool autoRotate = false;  // after a drag, follow again at once
    float distance = 5.f;     // m behind the look point
    float height = 1.f;       // m of the look point above the target
    float left = 1.f;         // m sideways
    float angle = 20.f;       // degrees of pitch added to the target's
    float fov = 60.f;         // degrees, vertical
};

class PlayerCamera : public engine::Behaviour {
public:
    // The camera of the scene, set when it is created (null before).
    static PlayerCamera* Instance() { return engine::Instance<PlayerCamera>::TryGet(); }

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Transform> cameraPivot;
    engine::Ref<engine::GameObject> wrap;  // shown and hidden by the swing flight
    CameraTransition cameraTransition = CameraTransition::Ground;
    std::vector<CameraStates> cameraStates;
    engine::Ref<engine::Transform> target;
    float smoothX = 0.3f, smoothY = 0.3f;  // s, each used doubled
    float distance = 5.f, height = 1.f, left = 1.f, angle = 20.f;
    uint32_t lineOfSightMask = 0;
    float transitionSpeed = 0.f;  // per second
    float xAngle = 0.f, yAngle = 0.f;
    float xVelocity = 0.f, yVelocity = 0.f;
    float xSpeed = 200.f, ySpeed = 200.f;
    int yMinLimit = -80, yMaxLimit = 80;
    bool valueNoted = true;   // the rig's pitch and yaw are to be noted at the next drag
    bool stopTimer = false;   // a released drag may be ended
    float camerax = 0.f, cameray = 0.f;
    float xDeg = 0.f, yDeg = 0.f;
    bool isDragging = false;  // the free look holds the view
    engine::Ref<Game::Character::CharacterController::AnimationController> animationController;
    engine::Ref<engine::GameObject> TutorialPanel;  // while shown, drags are ignored
    bool ExternalFollowCamera = false;

    // The current state's record (null until a state is switched to).
    CameraStates* currentState();

    void SwitchState(CameraTransition state);
    // Ends the free look when a released drag allows it; the next release
    // allows it again.
    void StopTimer();
    void CameraReset();
    void OnEndrag();
    float AdjustLineOfSight(engine::Vec3 origin, engine::Vec3 direction);
    // Checks the state list (one entry per state), logging and filling the
    // missing entries; true when it was complete.
    bool ValidateStates();

    static float ClampAngle(float angle, float min, float max);
    static float GroundClampAngle(float angle, float min, float max);
    static float NormalizeAngle(float angle);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FindRig();
    void Restart();
    void ResetDragOffsets();
    void OnBeginDrag(float mouseX, float mouseY);
    // The pitch and yaw to apply this frame.
    engine::Vec2 TargetAngles(engine::Transform& followed, float dt);
    bool FollowsYawOnGround() const;

    int currentIndex_ = -1;
};
