#include "game/combat/targets/TargetManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"

namespace Game::Combat {

void TargetManager::Start() {
    engine::Camera* cam = nullptr;
    if (PlayerCamera* rig = PlayerCamera::Instance()) cam = rig->camera.get();
    if (!cam) cam = engine::Camera::main();
    if (cam) mainTargetController = engine::Ref<TargetController>(cam->GetComponent<TargetController>());
}

}  // namespace Game::Combat
