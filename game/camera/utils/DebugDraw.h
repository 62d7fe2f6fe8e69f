// Debug spheres for the camera tools (not the engine's line drawer): 20
// slots of a collider-less sphere with a plain vertex-lit material, each
// shown for a number of frames. A new sphere reuses an inactive slot, else
// fills an empty slot, else takes the slot with the lowest remaining timer.
// The drawer's root is shown only while Enabled. Made on demand under the
// camera root as "DebugDraw".
#pragma once

#include <array>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

namespace Game::CameraUtils {

class DebugDraw final : public engine::Behaviour {
public:
    static constexpr int kSlots = 20;
    static inline bool Enabled = true;

    struct Slot {
        engine::Ref<engine::GameObject> sphere;
        int timer = 0;  // frames left
    };

    static DebugDraw& Get();
    // Shows a sphere at `position` for `time` frames; gives the slot used.
    static int Sphere(engine::Vec3 position, float scale, engine::Color color, int time);

    int Place(engine::Vec3 position, float scale, engine::Color color, int time);
    const Slot& slot(int i) const { return dbgObjects[static_cast<size_t>(i)]; }
    engine::GameObject* root() const { return debugRoot.get(); }
    // One frame: the root's visibility, the countdowns.
    void Tick();

protected:
    void Awake() override;
    void Update() override { Tick(); }

private:
    int PickSlot() const;
    engine::Ref<engine::GameObject> debugRoot;
    std::array<Slot, kSlots> dbgObjects{};
};

}  // namespace Game::CameraUtils
