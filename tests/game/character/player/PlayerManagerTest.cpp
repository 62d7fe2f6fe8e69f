// The player manager as the other areas reach it: set when created, found in
// the scene when the stored one is gone, and the game's message when there is none.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/character/player/PlayerManager.h"
#include "tests/support/Headless.h"

using Game::Character::PlayerManager;

namespace {

class PlayerManagerTest : public test::HeadlessTest {};

TEST_F(PlayerManagerTest, InstanceIsTheCreatedOneOrTheOneInTheSceneElseTheGamesError) {
    try {
        PlayerManager::Instance();
        ADD_FAILURE() << "no manager yet";
    } catch (const engine::GameError& e) {
        EXPECT_STREQ(e.what(), "PlayerManager is not initialized");
    }
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    auto* first = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    first->playerPosition = engine::Ref<engine::Transform>(&hero->transform());
    EXPECT_EQ(&PlayerManager::Instance(), first);
    EXPECT_EQ(PlayerManager::Instance().playerPosition.get(), &hero->transform());

    // A second one, inactive while the first is destroyed: found once it is active.
    engine::GameObject* spare = engine::GameObject::Create("Spare");
    spare->SetActive(false);
    auto* second = spare->AddComponent<PlayerManager>();
    engine::Object::Destroy(&first->gameObject());
    Step();
    spare->SetActive(true);
    engine::Instance<PlayerManager>::Clear(second);  // as if it had never been stored
    EXPECT_EQ(&PlayerManager::Instance(), second);
}

}  // namespace
