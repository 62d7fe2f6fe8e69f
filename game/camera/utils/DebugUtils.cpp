/*
 * Hides objects through their renderers and deactivates them through their own flag, so SetVisible
 * leaves the active state as it was.
 */
#include "game/camera/utils/DebugUtils.h"

#include "engine/core/loop/Engine.h"
#include "engine/render/Renderer.h"

namespace Game::CameraUtils {

void Debug::SetVisible(engine::GameObject* object, bool status, bool includeInactive) {
    if (!object) return;
    // Skinned renderers are mesh renderers too.
    for (engine::MeshRenderer* r : object->GetComponentsInChildren<engine::MeshRenderer>(includeInactive))
        r->SetEnabled(status);
}

// This is the object's own flag; an inactive parent does not make it false.
bool Debug::IsActive(const engine::GameObject* object) { return object && object->activeSelf(); }

void Debug::SetActive(engine::GameObject* object, bool status) {
    if (object) object->SetActive(status);
}

void Debug::Destroy(engine::Object* object, bool) {
    if (!object) return;
    // Without a running engine there is no end of frame to wait for.
    if (engine::Engine::TryCurrent()) {
        engine::Object::Destroy(object);
    } else {
        engine::Object::DestroyImmediate(object);
    }
}

}  // namespace Game::CameraUtils
