// The "Game" scene with its generated city, loaded headless; the camera's
// glide is stopped so the tests move it themselves.
#pragma once

#include "content/Startup.h"
#include "content/city/CityGlide.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/PlayerManager.h"
#include "content/scenes/game/GameScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/Headless.h"

namespace test {

class GameCityTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        content::StartUp(engine());
        // A returning player: no intro hides the hero, no tutorial slows the game.
        if (!engine::StoredSettings::Current().HasKey("CutScene")) engine::StoredSettings::Current().SetInt("CutScene", 1);
        engine::SceneManager::LoadScene("Game");
        Step(2);
        // The tests measure from where the hero first stands (the first-run
        // point), not from the street point a returning player drew.
        if (auto* players = Game::Character::PlayerManager::TryInstance())
            if (Game::Character::Player* hero = players->Player.get(); hero && !players->spawnPoints.empty())
                if (const engine::Transform* start = players->spawnPoints.front().get()) {
                    hero->transform().SetPosition(start->position());
                    hero->transform().SetRotation(start->rotation());
                    if (engine::Rigidbody* body = hero->MainRigidbody()) {
                        body->SetPosition(start->position());
                        body->SetRotation(start->rotation());
                    }
                }
        root = engine::GameObject::Find(content::kRootCityObject);
        if (engine::Camera* cam = engine::Camera::main()) {
            if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
            // Tests place the camera by hand: the rig stops following the hero.
            if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
        }
    }
    engine::GameObject* root = nullptr;  // RootCity
};

}  // namespace test
