/*
 * Ties a box obstacle's lifetime to the navigation module: enabling takes a slot there, disabling
 * or destroying gives it back, and carved() asks the module about that slot.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavModule.h"

namespace engine {

// A copy takes the settings, never the source's hole in the mesh.
NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& o)
    : Behaviour(o),
      size(o.size),
      center(o.center),
      carving(o.carving),
      carvingMoveThreshold(o.carvingMoveThreshold),
      carvingTurnThreshold(o.carvingTurnThreshold) {}

// Resetting the slot in OnDisable keeps this from removing the same obstacle twice.
NavMeshObstacle::~NavMeshObstacle() {
    if (slot_ >= 0)
        if (NavModule* m = NavModule::Find()) m->RemoveObstacle(slot_);
}

bool NavMeshObstacle::carved() const {
    NavModule* m = NavModule::Find();
    return m && m->ObstacleCarved(slot_);
}

void NavMeshObstacle::OnEnable() {
    if (NavModule* m = NavModule::Require()) slot_ = m->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (NavModule* m = NavModule::Find()) m->RemoveObstacle(slot_);
    slot_ = -1;
}

}  // namespace engine
