/*
 * Draws a wire marker at its object each frame while debug drawing is enabled.
 */
#include "game/vehicles/ambient/GizmoObjectTraffic.h"

#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/DebugDraw.h"

void GizmoObjectTraffic::LateUpdate() {
#if HEROCITY_DEVELOPMENT_BUILD
    if (!engine::DebugDraw::enabled()) return;
    const engine::Transform& t = transform();
    // gizmoSize is the cube's edge but the sphere's diameter, hence the half for the radius.
    if (shape == GizmoShape::Cube)
        engine::DebugDraw::WireBox(t.position(), engine::Vec3::one() * gizmoSize, t.rotation(), color);
    else
        engine::DebugDraw::WireSphere(t.position(), gizmoSize * 0.5f, color);
    if (drawRay) engine::DebugDraw::Ray(t.position(), t.forward() * rayLength, color);
#endif
}
