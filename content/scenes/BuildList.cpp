#include "content/scenes/BuildList.h"

#include "content/scenes/DemoCanvas.h"
#include "content/scenes/DemoScene.h"
#include "content/scenes/GameScene.h"
#include "content/scenes/SoundSettings.h"
#include "content/scenes/StartupScene.h"
#include "content/templates/Props.h"
#include "engine/core/Scene.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterBuildList(engine::Engine& engine, const BuildListOptions& options) {
    RegisterPropTemplates();
    bool demo = options.demo;
    engine.AddToBuild("Startup", [demo](engine::Scene& s) {
        BuildStartupScene(s);
        if (demo) {
            BuildDemoScene(s);
            AddDemoCanvas(s);
        }
    });
    engine.AddToBuild("Menu", [](engine::Scene& s) { AddSoundSettings(s, true); });
    engine.AddToBuild("Game", [](engine::Scene& s) { BuildGameScene(s); });
    engine.AddToBuild("Splash", [](engine::Scene&) {});
}

}  // namespace content
