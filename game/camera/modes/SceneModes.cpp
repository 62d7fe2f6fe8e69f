/*
 * Copies the marker object's pose to the camera on each update, with the look point ahead along
 * its forward.
 */
#include "game/camera/modes/SceneModes.h"

#include "engine/core/Log.h"

namespace Game::Character::Modes {

void ShopCameraMode::PostUpdate() {
    engine::Camera* cam = UnityCamera.get();
    if (!cam) return;
    // Looked up every time, so a marker that appears late or moves is still followed.
    engine::GameObject* finder = engine::GameObject::Find(kPositionFinder);
    if (!finder) {
        engine::Log::Once("ShopCameraMode.NoFinder", "ShopCameraMode: the scene has no '{}' object", kPositionFinder);
        return;
    }
    cam->transform().SetPositionAndRotation(finder->transform().position(), finder->transform().rotation());
    cameraTarget = finder->transform().position() + finder->transform().forward();
}

}  // namespace Game::Character::Modes
