// The climbing and flight fixture: the climb course, the player camera's rig
// and a hero built as the game builds it (the humanoid body, a Player, the
// wall sensors, flight and climbing on) at a fixed 0.01 s step. The hero's
// own step is switched off: a Pilot stands in for it and hands the body
// controller one input record per fixed step, steering by a camera probe
// the test points.
#pragma once

#include <memory>

#include "content/Layers.h"
#include "content/scenes/ClimbCourse.h"
#include "content/scenes/game/GameCamera.h"
#include "content/templates/heroes/HeroClimbFlight.h"
#include "content/templates/heroes/Humanoid.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/sensors/ClimbingSensors.h"
#include "game/character/player/Player.h"
#include "tests/support/Headless.h"

namespace coursetest {

using Game::Character::Player;
using Game::Character::CharacterController::AnimationController;
using Game::Character::CharacterController::AnimState;

// Fills the input record as the player's step would, from a stick, the
// buttons and the camera probe's forward.
class Pilot : public engine::Behaviour {
public:
    engine::Vec2 stick;
    bool jump = false, sprint = false;
    engine::Ref<engine::Transform> cameraProbe;
    engine::Ref<AnimationController> body;
    engine::Ref<Player> player;
    int steps = 0;

protected:
    void FixedUpdate() override {
        AnimationController* c = body.get();
        engine::Transform* cam = cameraProbe.get();
        if (!c || !cam) return;
        const bool flying = player && player->IsFlying();
        engine::Vec3 forward = cam->forward();
        if (!flying) forward = engine::Vec3{forward.x, 0.f, forward.z}.normalized();
        AnimationController::Input in;
        in.camMove = forward * stick.y + cam->right() * stick.x;
        if (in.camMove.magnitude() > 1.f) in.camMove = in.camMove.normalized();
        in.inputMove = {stick.x, stick.y, 0.f};
        in.lookPos = transform().position() + cam->forward() * 100.f;
        in.jump = jump;
        in.sprint = sprint;
        in.fly = flying;
        c->Move(in);
        ++steps;
    }
};

class CourseTest : public test::HeadlessTest {
protected:
    static constexpr engine::Vec3 kOrigin{0.f, 0.f, 0.f};

    void SetUp() override {
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.01f);
        content::ApplyLayers();
        content::BuildClimbCourse(kOrigin);
        camera_ = &content::BuildPlayerCameraRig(engine::Color(0.5f, 0.5f, 0.5f));
        probe_ = engine::GameObject::Create("CameraProbe");
    }

    // The hero standing in `lane`, facing the obstacle.
    AnimationController& Hero(content::CourseLane lane) { return HeroAt(content::CourseStart(kOrigin, lane)); }

    AnimationController& HeroAt(engine::Vec3 at, float yaw = 0.f) {
        hero_ = engine::GameObject::Create("Hero");
        hero_->SetActive(false);
        hero_->tag = "Player";
        hero_->transform().SetPositionAndRotation(at, engine::Quat::Euler(0.f, yaw, 0.f));
        content::BuildHumanoidBody(*hero_, {.playerSensor = true, .layer = content::Layer::kPlayer});
        player_ = hero_->AddComponent<Player>();
        player_->SetEnabled(false);
        content::AddHeroClimbingAndFlight(*hero_);
        controller_ = hero_->GetComponent<AnimationController>();
        if (sensorRay_ > 0.f) controller_->SurfaceSensor->CheckingRayLenght = sensorRay_;
        pilot_ = hero_->AddComponent<Pilot>();
        hero_->SetActive(true);
        controller_->Initialization();
        controller_->cameraTransform = engine::Ref<engine::Transform>(&probe_->transform());
        pilot_->cameraProbe = engine::Ref<engine::Transform>(&probe_->transform());
        pilot_->body = engine::Ref<AnimationController>(controller_);
        pilot_->player = engine::Ref<Player>(player_);
        camera_->target = engine::Ref<engine::Transform>(&hero_->transform());
        LookYawPitch(yaw, 0.f);
        return *controller_;
    }

    void LookYawPitch(float yaw, float pitch) { probe_->transform().SetRotation(engine::Quat::Euler(pitch, yaw, 0.f)); }
    void SetFlying(bool on) {
        player_->defMoveState = on ? Player::MoveState::Fly : Player::MoveState::Default;
    }

    AnimationController& controller() { return *controller_; }
    Player& player() { return *player_; }
    Pilot& pilot() { return *pilot_; }
    engine::GameObject& hero() { return *hero_; }
    engine::Rigidbody& body() { return *hero_->GetComponent<engine::Rigidbody>(); }
    PlayerCamera& camera() { return *camera_; }
    Game::Character::ClimbingSensors& sensors() { return *controller_->climbingSensors.get(); }
    engine::Vec3 position() { return hero_->transform().position(); }

    float sensorRay_ = 0.f;  // > 0: the surface sensor's ray (m) instead of the template's

private:
    PlayerCamera* camera_ = nullptr;
    engine::GameObject* probe_ = nullptr;
    engine::GameObject* hero_ = nullptr;
    Player* player_ = nullptr;
    AnimationController* controller_ = nullptr;
    Pilot* pilot_ = nullptr;
};

}  // namespace coursetest
