// Until the player camera has a hero to follow, its rig glides round a loop
// of streets at driving height, so a windowed run opens on the city. The
// loop's corners are crossings of the grid; the rig eases round each corner
// and looks ahead along the street. Once a PlayerCamera on the same object
// has a target, the glide switches itself off and leaves the rig to it.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace content::city {

class CityGlide final : public engine::Behaviour {
public:
    std::vector<engine::Vec3> corners;  // the loop, at the camera's height
    float speed = 9.f;                  // m/s
    float lookAhead = 18.f;             // m along the loop

    // The point `distance` metres along the loop (wrapping).
    engine::Vec3 PointAt(float distance) const;
    float LoopLength() const;

protected:
    void LateUpdate() override;

private:
    float travelled_ = 0.f;
};

}  // namespace content::city
