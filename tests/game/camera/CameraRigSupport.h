// The player camera's test fixture: a headless engine with the input module,
// the rig "GameCamera" (pivot, camera, and "CameraInput" with the manager and
// the third-person preset) and a target "Hero" at the origin. States all
// share one record unless a test changes them; the rig wakes with Wake().
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/slots/GameInput.h"
#include "game/input/slots/InputManager.h"
#include "tests/support/Headless.h"

namespace cameratest {

class CameraRigTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::InputModule>();
        rig_ = engine::GameObject::Create("GameCamera");
        rig_->SetActive(false);
        engine::GameObject* pivot = engine::GameObject::Create("Pivot", &rig_->transform());
        engine::GameObject* cam = engine::GameObject::Create("Camera", &pivot->transform());
        cam->AddComponent<engine::Camera>();
        engine::GameObject* input = engine::GameObject::Create("CameraInput", &rig_->transform());
        input->AddComponent<Game::CameraInput::ThirdPersonInput>();
        input->AddComponent<Game::CameraInput::InputManager>();
        camera_ = rig_->AddComponent<PlayerCamera>();
        for (int i = 0; i < kCameraTransitionCount; ++i) {
            CameraStates s;
            s.transition = static_cast<CameraTransition>(i);
            camera_->cameraStates.push_back(s);
        }
        camera_->lineOfSightMask = engine::kAllLayers;
        hero_ = engine::GameObject::Create("Hero");
        hero_->tag = "Player";
        camera_->target = engine::Ref<engine::Transform>(&hero_->transform());
    }

    PlayerCamera& cam() { return *camera_; }
    engine::GameObject& hero() { return *hero_; }
    engine::Transform& rig() { return rig_->transform(); }
    void Wake() { rig_->SetActive(true); }
    // Every state's record.
    template <class F>
    void EachState(F f) {
        for (CameraStates& s : camera_->cameraStates) f(s);
    }

    engine::VirtualControls& controls() { return engine().RequireModule<engine::InputModule>().system().controls(); }
    void SetAxis(const char* name, float v) { controls().SetAxis(controls().RegisterAxis(name, kOwner), v); }

    static constexpr engine::ControlOwner kOwner = 777;

private:
    engine::GameObject* rig_ = nullptr;
    engine::GameObject* hero_ = nullptr;
    PlayerCamera* camera_ = nullptr;
};

}  // namespace cameratest
