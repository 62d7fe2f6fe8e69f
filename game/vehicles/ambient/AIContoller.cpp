/*
 * Keeps the shared manager reference current and restarts the layer's random stream when a manager
 * wakes.
 */
#include "game/vehicles/ambient/AIContoller.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/input/Input.h"
#include "game/vehicles/ambient/AmbientTypes.h"

void AIContoller::Awake() {
    manager = engine::Ref<AIContoller>(this);
    AmbientRandom().InitState(kRandomSeed);  // each layer starts its stream over: its runs repeat
}

void AIContoller::OnDestroy() {
    // Another manager may have woken since, and its reference must survive this one's end.
    if (manager.get() == this) manager.reset();
}

void AIContoller::Update() {
#if HEROCITY_DEVELOPMENT_BUILD
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) engine::SceneManager::ReloadActiveScene();
#endif
}
