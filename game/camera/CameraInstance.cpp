/*
 * Finds or creates the camera root and remembers it in one function-local reference that every
 * call shares.
 */
#include "game/camera/CameraInstance.h"

#include "engine/core/objects/Object.h"

namespace Game::CameraUtils {

namespace {
engine::Ref<engine::GameObject>& NotedRoot() {
    static engine::Ref<engine::GameObject> root;
    return root;
}
}  // namespace

engine::GameObject& CameraInstance::GetCameraRoot() {
    engine::Ref<engine::GameObject>& noted = NotedRoot();
    if (engine::GameObject* r = noted.get(); r && !r->IsPendingDestroy()) return *r;
    engine::GameObject* root = nullptr;
    // The name search may return an object pending destruction; it is skipped, since children put
    // under it would go with it.
    for (engine::GameObject* o : engine::GameObject::FindObjectsWithName(RootName))
        if (!o->IsPendingDestroy()) {
            root = o;
            break;
        }
    if (!root) root = engine::GameObject::Create(RootName);
    noted = engine::Ref<engine::GameObject>(root);
    return *root;
}

}  // namespace Game::CameraUtils
