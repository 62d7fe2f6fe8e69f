// Debug drawing: lines, rays, wire boxes and spheres drawn over the scene by
// the main camera (dropped headless after being recorded). A line lasts one
// drawn frame, or `duration` real seconds. `gizmos()` is raised once per
// frame before drawing, for overlays that redraw every frame (the physics
// module's colliders hook in there).
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Quat.h"
#include "engine/math/Geometry.h"

namespace engine {

class DebugDraw {
public:
    // Lines kept at most (a runaway caller cannot eat the memory).
    static constexpr size_t kMaxLines = 200000;

    static void Line(Vec3 from, Vec3 to, Color color = Color::white(), float duration = 0.f);
    static void Ray(Vec3 origin, Vec3 direction, Color color = Color::white(), float duration = 0.f);
    static void WireBox(Vec3 center, Vec3 size, const Quat& rotation = Quat::identity(), Color color = Color::white(),
                        float duration = 0.f);
    static void WireBox(const Bounds& box, Color color = Color::white(), float duration = 0.f);
    static void WireSphere(Vec3 center, float radius, Color color = Color::white(), float duration = 0.f);

    // Off: calls are dropped (default on).
    static bool enabled();
    static void SetEnabled(bool on);
    // The frame-rate readout in the window's corner.
    static bool showFps();
    static void SetShowFps(bool on);
    static size_t pendingLines();
    static Event<>& gizmos();
};

}  // namespace engine
