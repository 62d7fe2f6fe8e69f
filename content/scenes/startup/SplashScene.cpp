/*
 * Builds an overlay canvas with a progress slider, then creates a LoadingGamePlay and gives it the
 * "Game" scene's name and a Ref to the slider, so the loader moves the bar and this builder is
 * done once they are connected.
 */
#include "content/scenes/startup/SplashScene.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/flow/Constants.h"
#include "game/foundation/flow/LoadingGamePlay.h"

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
