// The camera modes' fixture: a headless engine with the input module and a
// main camera at the origin looking along +z; Rig() makes a rig object whose
// children are built inactive and woken together, as the scene build does.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/camera/Camera.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/modes/CameraManager.h"
#include "tests/support/Headless.h"

namespace modestest {

class ModesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::TextAssets::SetFolder(folder() / "data");  // the code defaults only
        engine().RequireModule<engine::InputModule>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<engine::Camera>();
        engine::Log::ClearCapture();
    }

    void TearDown() override {
        engine::TextAssets::SetFolder({});
        HeadlessTest::TearDown();
    }

    engine::Camera& camera() { return *camera_; }

    engine::GameObject& Rig() {
        if (!rig_) {
            rig_ = engine::GameObject::Create("Rig");
            rig_->SetActive(false);
        }
        return *rig_;
    }
    template <class T>
    T& AddModeObject(const char* name) {
        engine::GameObject* o = engine::GameObject::Create(name, &Rig().transform());
        return *o->AddComponent<T>();
    }
    Game::Character::CameraManager& AddManager() {
        engine::GameObject* o = engine::GameObject::Create("CameraManager", &Rig().transform());
        return *o->AddComponent<Game::Character::CameraManager>();
    }
    void Wake() { Rig().SetActive(true); }

private:
    engine::Camera* camera_ = nullptr;
    engine::GameObject* rig_ = nullptr;
};

}  // namespace modestest
