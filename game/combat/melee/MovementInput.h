// A stand-alone mover of the melee fight's hero template, bound only by scene
// data: the "Horizontal"/"Vertical" axes feed the animator's "InputMagnitude",
// and the move action's stick (OnMove) walks the character controller
// relative to the camera (or to its own axes with `blockRotationPlayer`).
//
// Decision: the fall speed is time-based. `verticalVel` loses kFallRate a
// second of frame time while the controller is off the ground and is 0 on
// the ground, so a long stand never builds up a fall.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/camera/Camera.h"

namespace Game::Combat {

class MovementInput : public engine::Behaviour {
public:
    static constexpr float kFallRate = 60.f;  // per second of frame time
    static constexpr float kMoveThreshold = 0.1f;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::CharacterController> controller;
    engine::Vec3 desiredMoveDirection;
    engine::Vec3 moveVector;
    engine::Vec2 moveAxis;
    float verticalVel = 0.f;
    float movementSpeed = 0.f;
    float rotationSpeed = 0.1f;
    float fallSpeed = 0.2f;
    float acceleration = 1.f;
    bool blockRotationPlayer = false;
    bool isGrounded = false;

    // The move action's value.
    void OnMove(engine::Vec2 value) { moveAxis = value; }
    void LookAt(engine::Vec3 pos);
    void RotateToCamera(engine::Transform& t);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void PlayerMoveAndRotation();
};

}  // namespace Game::Combat
