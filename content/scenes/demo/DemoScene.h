// The demo scene shown until the game's own scenes exist: a floor, a field of
// boxes fading into fog, a sun, a sky, a camera orbiting the middle, a
// particle fountain, a walking humanoid and the bench car, driven on the
// "Vertical" and "Horizontal" axes (W/S and A/D or the arrows on a
// desktop). Also the windowed smoke test's and the render benchmark's scene.
// It is not in the game's build list: the platform's tests add it as "Demo"
// (the world with its canvas) beside the game's scenes.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Scene.h"
#include "engine/math/Vector.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kDemoSceneName = "Demo";

// Turns its object round `center` at `radius` and `height`, looking at the
// centre (the demo's camera).
class DemoOrbit final : public engine::Behaviour {
public:
    engine::Vec3 center{0.f, 1.f, 0.f};
    float radius = 18.f;   // m
    float height = 7.f;    // m above the centre
    float speed = 15.f;    // degrees per second
    float angle = 200.f;   // degrees, where it starts

    // Puts the object where the orbit is at `angle`.
    void Place();

protected:
    void Start() override { Place(); }
    void Update() override;
};

struct DemoSceneOptions {
    int boxes = 24;          // the field of boxes (at least the 9 near ones)
    bool particles = true;
    bool orbit = true;
    bool walker = true;      // the walking humanoid
    bool car = true;
};

void BuildDemoScene(engine::Scene& scene, const DemoSceneOptions& options = {});
// Adds "Demo" (the demo world and its canvas) to the engine's scenes.
void AddDemoToBuild(engine::Engine& engine);

}  // namespace content
