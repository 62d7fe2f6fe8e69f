/*
 * Shows short-lived marker spheres from a fixed pool. Sphere reaches the shared instance, Place
 * takes a slot from PickSlot, builds its sphere if there is none and restarts the timer, and Tick
 * switches spheres off as their timers run out. A slot counts as free while its sphere is
 * inactive, so a returned index may later stand for another marker.
 */
#include "game/camera/utils/DebugDraw.h"

#include <memory>

#include "engine/core/objects/Instance.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Mesh.h"
#include "game/camera/CameraInstance.h"

namespace Game::CameraUtils {

DebugDraw& DebugDraw::Get() { return CameraInstance::CreateInstance<DebugDraw>("DebugDraw"); }

int DebugDraw::Sphere(engine::Vec3 position, float scale, engine::Color color, int time) {
    return Get().Place(position, scale, color, time);
}

void DebugDraw::Awake() {
    engine::GameObject* r = engine::GameObject::Create("DebugRoot", &transform());
    debugRoot = engine::Ref<engine::GameObject>(r);
}

int DebugDraw::PickSlot() const {
    // Trying finished spheres before empty slots keeps the number of objects down to the most
    // shown at once.
    for (int i = 0; i < kSlots; ++i) {
        const engine::GameObject* s = dbgObjects[static_cast<size_t>(i)].sphere.get();
        if (s && !s->activeSelf()) return i;
    }
    for (int i = 0; i < kSlots; ++i)
        if (!dbgObjects[static_cast<size_t>(i)].sphere.get()) return i;
    int lowest = 0;
    // The strict comparison gives the lowest index when timers tie.
    for (int i = 1; i < kSlots; ++i)
        if (dbgObjects[static_cast<size_t>(i)].timer < dbgObjects[static_cast<size_t>(lowest)].timer) lowest = i;
    return lowest;
}

int DebugDraw::Place(engine::Vec3 position, float scale, engine::Color color, int time) {
    const int i = PickSlot();
    Slot& s = dbgObjects[static_cast<size_t>(i)];
    engine::GameObject* sphere = s.sphere.get();
    if (!sphere) {
        engine::GameObject* parent = debugRoot.get();
        sphere = engine::CreatePrimitive(engine::PrimitiveType::Sphere, parent ? &parent->transform() : &transform());
        sphere->name = "DebugSphere";
        // Each sphere gets a material of its own, so setting the colour below leaves the other
        // markers unchanged.
        if (auto* r = sphere->GetComponent<engine::MeshRenderer>())
            r->SetSharedMaterial(std::make_shared<engine::Material>("DebugSphere", "Legacy Shaders/VertexLit"));
        s.sphere = engine::Ref<engine::GameObject>(sphere);
    }
    sphere->SetActive(true);
    sphere->transform().SetPosition(position);
    sphere->transform().SetLocalScale({scale, scale, scale});
    if (auto* r = sphere->GetComponent<engine::MeshRenderer>())
        if (auto m = r->sharedMaterial()) m->SetColor(color);
    s.timer = time;
    return i;
}

void DebugDraw::Tick() {
    // Only the root is switched; the spheres keep their own active flags, so their countdowns go
    // on while hidden.
    if (engine::GameObject* r = debugRoot.get(); r && r->activeSelf() != Enabled) r->SetActive(Enabled);
    for (Slot& s : dbgObjects) {
        engine::GameObject* sphere = s.sphere.get();
        if (!sphere || !sphere->activeSelf()) continue;
        // Counts down before testing: a timer of 2 goes 1, 0, -1 and the sphere goes off on the
        // third tick.
        if (--s.timer < 0) sphere->SetActive(false);
    }
}

}  // namespace Game::CameraUtils
