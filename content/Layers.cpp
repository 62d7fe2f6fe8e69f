/*
 * Loads the layer names into the engine, then expands each matrix row into one ignore flag per
 * layer.
 */
#include "content/Layers.h"

#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace content {

void ApplyLayers() {
    for (const LayerName& entry : kLayerNames) engine::LayerMask::SetLayerName(entry.layer, std::string(entry.name));
    for (const CollisionRow& row : kCollisionRows) {
        for (int other = 0; other < engine::kLayerCount; ++other) {
            // The flag means ignore, hence == 0: AmbiantSound's row passes false only for other =
            // 15.
            engine::Physics::IgnoreLayerCollision(row.layer, other, (row.meets & LayerBit(other)) == 0);
        }
    }
}

}  // namespace content
