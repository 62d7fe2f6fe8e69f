// The robot's power moves driven from the control buttons. Recorded (`calls`,
// "DoPowerMove 2") until the robot's animation side lands.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class RobotPowers : public engine::Behaviour {
public:
    void DoPowerMove(int powerIndex) { calls.push_back("DoPowerMove " + std::to_string(powerIndex)); }
    void DoPowerMoveNoObjects(int powerIndex) {
        calls.push_back("DoPowerMoveNoObjects " + std::to_string(powerIndex));
    }
    void Throw(int index) { calls.push_back("Throw " + std::to_string(index)); }

    // The hero's water effects, shown while it swims (still or moving).
    engine::Ref<engine::GameObject> waterStatic;
    engine::Ref<engine::GameObject> waterMoving;
    // Played instead of a landing explosion (recorded until the sounds land).
    void PlayLandingSound() { calls.push_back("PlayLandingSound"); }

    std::vector<std::string> calls;

    // The robot's weapon launchers; each gets the camera's target controller
    // at a hero set-up (the launchers come with the robot enemies' finders).
    std::vector<engine::Ref<engine::Behaviour>> weaponLauncher;

    // The hero's swing sound, played while a swing flies (optional).
    engine::Ref<engine::AudioSource> Swing;
    // One sound per melee chain entry, played as that entry's hit lands.
    std::vector<engine::Ref<engine::AudioSource>> FightSound;
};
