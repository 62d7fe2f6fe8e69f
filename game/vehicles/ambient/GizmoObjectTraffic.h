// A marker drawn with the engine's debug lines in development builds: a cube
// or sphere of gizmoSize, solid or wire, and optionally a forward ray. It
// does nothing in release builds.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "game/vehicles/ambient/AmbientTypes.h"

class GizmoObjectTraffic : public engine::Behaviour {
public:
    GizmoShape shape = GizmoShape::Cube;
    engine::Color color = engine::Color::white();
    float gizmoSize = 1.f;   // m
    bool wire = true;        // debug lines draw wire shapes only
    bool drawRay = false;
    float rayLength = 2.f;   // m

protected:
    void LateUpdate() override;
};
