/*
 * Builds the splash screen as an overlay canvas with one progress bar, plus a loader object that
 * is given the "Game" scene's name and a reference to that bar, so the loading can be shown on it.
 */
#include "content/scenes/SplashScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/Constants.h"
#include "game/foundation/LoadingGamePlay.h"

namespace content {

void BuildSplashScene(engine::Scene&) {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas("SplashCanvas", RenderMode::ScreenSpaceOverlay, 20);
    Slider& bar = ui::CreateSlider("Progress", *canvas.rectTransform(), {0.5f, 0.f}, {0.f, 120.f}, {1200.f, 40.f});
    auto* loader = GameObject::Create(kSplashLoaderObject)->AddComponent<LoadingGamePlay>();
    loader->scene = Constants::SceneName(Constants::Scenes::Game);
    loader->ProgressBar = Ref<Slider>(&bar);
}

}  // namespace content
