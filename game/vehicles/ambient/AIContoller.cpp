#include "game/vehicles/ambient/AIContoller.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/input/Input.h"

void AIContoller::Awake() { manager = engine::Ref<AIContoller>(this); }

void AIContoller::OnDestroy() {
    if (manager.get() == this) manager.reset();
}

void AIContoller::Update() {
#if HEROCITY_DEVELOPMENT_BUILD
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) engine::SceneManager::ReloadActiveScene();
#endif
}
