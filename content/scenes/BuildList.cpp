/*
 * Ties each scene's name to the function that builds it, and does the set-up that has to precede
 * the scenes: prop templates and the save migration's place in the execution order. The builders
 * are only stored here, as lambdas.
 */
#include "content/scenes/BuildList.h"

#include "content/scenes/benchmark/BenchmarkScene.h"
#include "content/scenes/game/GameScene.h"
#include "content/scenes/menu/MenuScene.h"
#include "content/scenes/menu/QualitySettingsPanel.h"
#include "content/scenes/game/SoundSettings.h"
#include "content/scenes/startup/SplashScene.h"
#include "content/scenes/startup/StartupScene.h"
#include "content/templates/props/Props.h"
#include "engine/core/objects/Component.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/Scene.h"
#include "game/character/info/SyncStoredData.h"

namespace content {

namespace {
// The save migration starts before the player info seeds a first start.
constexpr int kMigrationOrder = -100;
}  // namespace

void RegisterBuildList(engine::Engine& engine) {
    RegisterPropTemplates();
    engine::ExecutionOrder<SyncStoredData>(kMigrationOrder);
    // The calls from here on follow the indices listed in the header, "Startup" being 0. A scene
    // added in the middle would shift the later ones, so add new ones at the end.
    engine.AddToBuild("Startup", [](engine::Scene& s) { BuildStartupScene(s); });
    engine.AddToBuild("Menu", [](engine::Scene& s) {
        BuildMenuScene(s);
        AddSoundSettings(s, true);
        AddQualitySettings(s);
        PlaceMenuSettings();
        AddFirstRunBenchmark(s);
    });
    engine.AddToBuild("Game", [](engine::Scene& s) { BuildGameScene(s); });
    engine.AddToBuild("Splash", [](engine::Scene& s) { BuildSplashScene(s); });
    engine.AddToBuild(kBenchmarkScene, [](engine::Scene& s) { BuildBenchmarkScene(s); });
    engine.AddToBuild(kBonusGameScene, [](engine::Scene& s) { BuildBonusGameScene(s); });
}

}  // namespace content
