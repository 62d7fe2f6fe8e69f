// Scene components that move or turn their object: billboards, spinning and
// drifting props, a body kept near its parent, and the nearest-point finder.
//
// As the level designers tuned them: `fly` and `RotateObject` step per frame
// (not per second), so they run faster at higher frame rates, and `Duck`
// picks its heading as a whole number of radians.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class Rigidbody;
}

namespace Game::GlobalComponent {

// Faces the way the main camera looks.
class BillBoard : public engine::Behaviour {
protected:
    void Update() override;
};

// Heads off in a random direction and walks forward.
class Duck : public engine::Behaviour {
public:
    float speed = 0.f;  // m/s

protected:
    void Start() override;
    void Update() override;
};

// 0.4 m backwards along its own z each frame.
class fly : public engine::Behaviour {
public:
    static constexpr float kStep = 0.4f;  // m per frame

protected:
    void Update() override;
};

// Keeps a loose child body with its parent: takes the main body's velocity
// when it strays faster than MaxSpeed from it, and is put back at its start
// distance once it drifts past 1.5 times that.
class RigidBodySlowDown : public engine::Behaviour {
public:
    static constexpr float kStrayFactor = 1.5f;

    float MaxSpeed = 3.f;  // m/s
    engine::Ref<engine::Rigidbody> MainRigidbody;
    engine::Ref<engine::Rigidbody> m_rigidbody;
    engine::Ref<engine::Transform> parrantTransform;
    float StartDistanceToParant = 0.f;
    float distanceToParrant = 0.f;

protected:
    void Start() override;
    void Update() override;
};

// speed degrees per second about its own down axis.
class RotateGO : public engine::Behaviour {
public:
    float speed = 10.f;  // degrees/s

protected:
    void Update() override;
};

class RotateObject : public engine::Behaviour {
public:
    enum class RotateAngle { x = 0, y = 1, z = 2 };
    RotateAngle rotateAngle = RotateAngle::x;
    float speed = 0.f;  // degrees per frame

protected:
    void Update() override;
};

// Moves itself onto the nearest of its points (by local position) to the
// player's local position.
class ShortestDistanceFinder : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;
    std::vector<engine::Ref<engine::GameObject>> gameObjects;

    // The last one created, or null.
    static ShortestDistanceFinder* instance();

    void ShortestDistance();

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Turns by (rotate_x, rotate_y, rotate_z) degrees per second in its own axes.
class Vumo_rotate : public engine::Behaviour {
public:
    float rotate_x = 0.f, rotate_y = 0.f, rotate_z = 0.f;

protected:
    void Update() override;
};

}  // namespace Game::GlobalComponent
