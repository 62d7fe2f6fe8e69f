// The game scene's message log and quest dispatcher as the content builds
// them: the log shows a line on its canvas, the dispatcher woke after the HUD
// with its seven marks and read the shipped (empty) quest list.
#include <gtest/gtest.h>

#include "content/scenes/game/GameQwests.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "game/missions/GameEventManager.h"
#include "game/ui/log/InGameLogManager.h"
#include "tests/scenario/GameFlowFixture.h"

using Game::GlobalComponent::InGameLogManager;
using Game::GlobalComponent::MessageType;
using Game::GlobalComponent::Qwest::GameEventManager;

namespace {

class QwestScene : public test::GameFlowTest {};

TEST_F(QwestScene, TheGameSceneHasAWorkingLogAndAnIdleDispatcher) {
    Boot();
    engine::Log::ClearCapture();
    Load("Game");
    EXPECT_EQ(engine::Log::CountContaining("GameEventManager", engine::LogLevel::Warning), 0);
    EXPECT_EQ(engine::Log::CountContaining("SerializedQwests", engine::LogLevel::Warning), 0);

    GameEventManager* dispatcher = GameEventManager::Instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->MapMarksListTransform->childCount(), content::kQwestMarkCount);
    EXPECT_TRUE(dispatcher->MMMark);
    EXPECT_TRUE(dispatcher->QwestStartPrefab);
    EXPECT_FALSE(dispatcher->SerializedQwests.empty());
    EXPECT_TRUE(dispatcher->allQwests.empty());

    InGameLogManager& log = InGameLogManager::Instance();
    EXPECT_FLOAT_EQ(log.StartedShowTime, 0.5f);
    EXPECT_FLOAT_EQ(log.MessageLifeTime, 3.f);
    log.RegisterNewMessage(MessageType::Money, "100");
    StepSeconds(0.6);
    ASSERT_EQ(log.showedMessage.size(), 1u);
    EXPECT_EQ(log.showedMessage[0]->text, "100$");
    EXPECT_EQ(log.showedMessage[0]->transform().parent(), log.InGameLogPanel.get());
}

}  // namespace
