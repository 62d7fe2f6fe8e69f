// The second layer's despawner on every car and walker: checkVehicleView
// runs when the object starts and again every kCheckPeriod s as a repeating
// delayed call by name. Delayed calls survive deactivation, so a pooled copy
// keeps its check across uses. Disabling (the object deactivated) lowers the
// matching live count of the layer manager.
//
// Rules:
// - Without a manager or player the check ends for good (no further call).
// - An object farther than clearDistance from the player, and not
//   isStaticMan, has myRoot deactivated (its own object when myRoot is empty).
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class DestroySceneObject : public engine::Behaviour {
public:
    static constexpr float kCheckPeriod = 2.f;  // s
    static constexpr const char* kCheckName = "checkVehicleView";

    float clearDistance = 150.f;  // m
    engine::Ref<engine::GameObject> myRoot;
    bool isStaticMan = false;
    bool human = false;
    bool vehicle = false;
    bool isAuto = false;

    void checkVehicleView();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void OnDisable() override;

private:
    bool stopped_ = false;  // the check ended for want of a player
};
