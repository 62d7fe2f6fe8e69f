// The menu's first-run routing: a player without "PerformanceDetected" is
// sent to the benchmark with the first panel hidden; afterwards the menu stays.
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/menus/PerformanceDetectingManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::PerformanceDetectingManager;

namespace {

// Loads a menu scene in the headless engine and reads which scene is active about a second later.
// SetUp registers the two scenes with builder callbacks, and loading "Menu" runs BuildMenu, so a
// test can store the profile key before the menu's objects exist. BuildMenu keeps references to
// the panel manager and its first panel in the fixture, and the tests read those after the load.
class PerformanceDetectingManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().AddToBuild("Menu", [this](Scene&) { BuildMenu(); });
        engine().AddToBuild("Benchmark", [](Scene&) {});
    }
    void BuildMenu() {
        GameObject* main = GameObject::Create("Main");
        first = Ref<Animator>(main->AddComponent<Animator>());
        auto* panels = GameObject::Create("Panels")->AddComponent<MenuPanelManager>();
        panels->FirstOpen = first;
        manager = Ref<MenuPanelManager>(panels);
        GameObject* go = GameObject::Create("PerformanceDetectingManager");
        auto* loader = go->AddComponent<LoadSceneController>();
        loader->SceneName = "Benchmark";
        // Shorter than the 1 s both tests step, so a load that was started has finished before the
        // active scene is read.
        loader->Delay = 0.5f;  // s: the menu stays up to be looked at
        go->AddComponent<PerformanceDetectingManager>()->menuPanelManager = manager;
    }
    std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }

    Ref<Animator> first;
    Ref<MenuPanelManager> manager;
};

}  // namespace

TEST_F(PerformanceDetectingManagerTest, AFirstRunHidesTheFirstPanelAndOpensTheBenchmark) {
    engine().LoadSceneNow(engine().BuildIndexOf("Menu"));
    EXPECT_FALSE(BaseProfile::HasKey("PerformanceDetected"));
    Step(1);
    EXPECT_TRUE(BaseProfile::HasKey("PerformanceDetected")) << "reading stores the default";
    EXPECT_FALSE(BaseProfile::GetValue<bool>("PerformanceDetected"));
    ASSERT_NE(manager.get(), nullptr);
    // The reference is cleared besides the panel being deactivated, so the panel manager no longer
    // holds a first panel to open.
    EXPECT_EQ(manager->FirstOpen.get(), nullptr);
    EXPECT_FALSE(first->gameObject().activeSelf());
    StepSeconds(1.0);
    EXPECT_EQ(ActiveScene(), "Benchmark");
}

TEST_F(PerformanceDetectingManagerTest, ADetectedDeviceStaysInTheMenu) {
    // Has to be stored before the load, because the manager reads the key within the first frame.
    // The 1 s that is enough to reach the benchmark must then leave the menu active.
    BaseProfile::StoreValue(true, "PerformanceDetected");
    engine().LoadSceneNow(engine().BuildIndexOf("Menu"));
    StepSeconds(1.0);
    EXPECT_EQ(ActiveScene(), "Menu");
    ASSERT_NE(manager.get(), nullptr);
    EXPECT_EQ(manager->FirstOpen.get(), first.get());
    EXPECT_TRUE(first->gameObject().activeSelf());
}
