/*
 * Starts a held-back load when enabled, then shows its progress each frame and allows activation
 * once it reaches kReadyProgress.
 */
#include "game/foundation/flow/LoadingGamePlay.h"

void LoadingGamePlay::OnEnable() {
    async = engine::SceneManager::LoadSceneAsync(scene);
    if (async) async->allowSceneActivation = false;
}

void LoadingGamePlay::Update() {
    if (!async) return;
    progress = async->progress;
    if (engine::Slider* bar = ProgressBar.get()) bar->SetValue(progress);
    if (progress >= kReadyProgress) async->allowSceneActivation = true;
}
