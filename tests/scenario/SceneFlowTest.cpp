// The build list played headless: the start-up scene's hand-over queue
// survives the load of "Game", whose pool manager hands out test objects.
#include <atomic>
#include <thread>

#include "content/Startup.h"
#include "content/templates/TestTemplates.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "game/foundation/MainThreadExecuter.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/FirstRun.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::MainThreadExecuter;
using Game::GlobalComponent::PoolManager;

namespace {
class SceneFlowTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        test::SkipFirstRunBenchmark();  // not about the first run: the menu stays the menu
    }
};
}  // namespace

TEST_F(SceneFlowTest, StartupToGameKeepsTheQueueAndBringsThePools) {
    content::StartUp(engine());
    content::RegisterTestTemplates();
    engine().LoadSceneNow(0);
    Step(1);
    ASSERT_NE(MainThreadExecuter::Instance(), nullptr);
    EXPECT_THROW(PoolManager::Instance(), GameError);

    std::atomic<int> ran{0};
    std::thread worker([&] {  // an ad network's thread hands a reward over
        for (int i = 0; i < 7; ++i) MainThreadExecuter::Run([&] { ++ran; });
    });
    worker.join();
    SceneManager::LoadScene("Game");
    Step(3);  // 5 a frame: all seven ran, across the load
    EXPECT_EQ(ran.load(), 7);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");
    ASSERT_NE(MainThreadExecuter::Instance(), nullptr);

    GameObject* obj = PoolManager::Instance().GetFromPool("TestInitable");
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
    EXPECT_TRUE(PoolManager::Instance().ReturnToPool(obj));

    SceneManager::LoadScene("Menu");  // the pools go with their scene
    Step(1);
    EXPECT_THROW(PoolManager::Instance(), GameError);
    EXPECT_NE(MainThreadExecuter::Instance(), nullptr);
}
