// The capture of a robot by the hero's net, balloon and bubble: the robot
// drops as a physical body wearing the capture visual of the gadget and dies
// a set time later. Once per life: a second capture before the death does
// nothing.
//
// Rules:
// - PowerEffects are the capture visuals: [0] balloon, [1] bubble, [2] net.
// - A capture makes every body under the robot a non-kinematic one and turns
//   every collider under it on. For a robot (tagged "RoboEnemy") it then turns
//   off the animator, the spawner link, the target finder (after stopping its
//   first launcher), the patrol and the robot's own collider, hides the health
//   bar's parent, shows the visual of the kind alone, destroys the thrown
//   object and kills the robot `time` seconds later.
// - Disabled (a robot hidden after its death, or pooled), the balloon and
//   bubble go back to their start spots and a robot gets its capture back:
//   visuals hidden, capturable again, animator, target finder, mini-map
//   marker, patrol and own collider on again. A death still pending is
//   dropped then, so a robot pooled mid-capture does not die on its next
//   life.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "game/character/stats/DamageType.h"

namespace Game::Enemy {

class PowerEffectController : public engine::Behaviour {
public:
    static constexpr const char* kRobotTag = "RoboEnemy";

    std::vector<engine::Ref<engine::GameObject>> PowerEffects;  // balloon, bubble, net
    std::vector<engine::Ref<engine::GameObject>> DisableEffects;
    engine::Vec3 BalloonStartPos, BubbleStartPos;  // local positions of visuals 0 and 1
    bool isActualSpawm = false;

    void PowerEffect(engine::GameObject* thrown, Character::DamageType kind, float time);
    void ShowPowerEffect(Character::DamageType kind);
    void PerformDeath();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override { isActualSpawm = true; }
    void OnDisable() override;

private:
    void HideEffects();
    // The robot's parts the capture turns off and the restore turns on again.
    void SwitchRobotParts(bool on);
};

}  // namespace Game::Enemy
