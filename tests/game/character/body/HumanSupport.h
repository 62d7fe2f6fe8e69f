// The humans' test fixture: a headless engine with a player manager holding
// a ragdoll (a bare skeleton with bodies on its bones), a pickup manager, and
// a maker of bodies: a humanoid with a capsule and a rigid body, carrying a
// Human or a Player.
#pragma once

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/body/Human.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/ui/items/PickUpManager.h"
#include "tests/support/Headless.h"
#include "tests/support/TestHumanoid.h"

namespace humantest {

class HumanTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Game::Combat::EntityManager::ResetInstance();
        players_ = engine::GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        engine::GameObject* ragdoll = test::MakeTestHumanoid("Ragdoll", {}, false);
        engine::Ragdoll::Build(*ragdoll, 70.f, 12);
        ragdoll->SetActive(false);
        players_->playerRagdollInstance = engine::Ref<engine::GameObject>(ragdoll);
        pickups_ = engine::GameObject::Create("PickUps")->AddComponent<Game::UI::PickUpManager>();
        wakeUper_ = engine::GameObject::Create("WakeUperTemplate");
        wakeUper_->SetActive(false);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        Game::Combat::EntityManager::ResetInstance();
    }

    // A body at `feet` facing +z, without gravity (tests drive its velocity).
    template <class T = Game::Character::Human>
    T& MakeBody(engine::Vec3 feet = {}, float mass = 80.f) {
        engine::GameObject* go = test::MakeTestHumanoid("Body", feet);
        go->SetActive(false);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        T* human = go->AddComponent<T>();
        human->RagdollWakeUper = engine::Ref<engine::GameObject>(wakeUper_);
        human->rootModel = engine::Ref<engine::GameObject>(go);
        go->SetActive(true);
        return *human;
    }

    Game::Character::PlayerManager& players() { return *players_; }
    Game::UI::PickUpManager& pickups() { return *pickups_; }
    engine::GameObject* ragdoll() { return players_->PlayerRagdoll(); }

private:
    Game::Character::PlayerManager* players_ = nullptr;
    Game::UI::PickUpManager* pickups_ = nullptr;
    engine::GameObject* wakeUper_ = nullptr;
};

}  // namespace humantest
