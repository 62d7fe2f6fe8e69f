/*
 * Hangs one switched-off child per camera mode under the rig, each holding a tuning component and
 * the mode itself, and then adds the manager on a child of its own.
 */
#include "content/scenes/game/GameCameraModes.h"

#include "engine/core/objects/GameObject.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/modes/CameraManager.h"
#include "game/camera/modes/DeadCameraMode.h"
#include "game/camera/modes/DebugCameraMode.h"
#include "game/camera/modes/FPSCameraMode.h"
#include "game/camera/modes/LookAtCameraMode.h"
#include "game/camera/modes/SceneModes.h"

namespace content {

namespace {

// Built switched off, so neither the mode nor its tuning class wakes (and
// reads its file) until something switches the object on.
template <class Mode, class Tuning>
void AddMode(engine::GameObject& rig, const char* name) {
    engine::GameObject* o = engine::GameObject::Create(name, &rig.transform());
    o->SetActive(false);
    // The tuning goes on before the mode, so it is already on the object when the mode is added.
    o->AddComponent<Tuning>();
    o->AddComponent<Mode>();
}

}  // namespace

void AddGameCameraModes(engine::GameObject& rig) {
    namespace Modes = Game::Character::Modes;
    AddMode<Modes::DeadCameraMode, DeadConfig>(rig, "Dead");
    AddMode<Modes::FPSCameraMode, FPSConfig>(rig, "FPS");
    AddMode<Modes::DebugCameraMode, DebugConfig>(rig, "Debug");
    // Shop and None name the same tuning class, but each object gets its own instance.
    AddMode<Modes::ShopCameraMode, EmptyConfig>(rig, "Shop");
    AddMode<Modes::EmptyCameraMode, EmptyConfig>(rig, "None");
    AddMode<Modes::LookAtCameraMode, LookAtConfig>(rig, "LookAt");
    // Not switched off itself, so it is the rig's inactive state that holds it back until the rig
    // is woken.
    engine::GameObject::Create("CameraManager", &rig.transform())->AddComponent<Game::Character::CameraManager>();
}

}  // namespace content
