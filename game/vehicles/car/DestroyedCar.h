// The burnt wreck a vehicle leaves when it explodes: its wheels fly off to
// the sides, and when its time is up they are put back where they were and
// the wreck goes back to its pool, ready for the next explosion.
//
// Rules: the wheels' local poses are recorded at the first Init only (the
// template's own poses); the wheels go back under the wreck whenever it goes
// back to its pool, also when other code returns it before its time (the
// delay then ends with the wreck's deactivation).
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Routine.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Vehicle {

class DestroyedCar : public engine::Behaviour {
public:
    struct StartedTranform {
        engine::Ref<engine::GameObject> Object;
        engine::Vec3 LocalPosition;
        engine::Quat LocalRotation;
    };

    std::vector<engine::Ref<engine::Rigidbody>> LeftWheels;
    std::vector<engine::Ref<engine::Rigidbody>> RightWheels;
    float WheelPushStrength = 10.f;
    std::vector<StartedTranform> startedTranforms;

    // Records the wheel poses once, then unparents the wheels and pushes the
    // left ones to the wreck's left, the right ones to its right.
    void Init();
    // After `delay` s the wheels go back under the wreck at their recorded
    // poses and the wreck goes back to its pool.
    void DeInitWithDelay(float delay);
    void AddTranformsInList(const std::vector<engine::Ref<engine::Rigidbody>>& objects);
    void ApplyForceOnToWheels(const std::vector<engine::Ref<engine::Rigidbody>>& wheels, engine::Vec3 direction);

private:
    engine::Routine ReturnLater(float delay);
    void PutWheelsBack();
    void OnReturn(engine::GameObject* wreck);

    bool recorded_ = false;
};

}  // namespace Game::Vehicle
