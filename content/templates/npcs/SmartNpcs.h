// The smart controllers the city's NPCs switch to when hit or alarmed, and
// the armed NPCs: gang members (pistol and knife), police (pistol and
// rifle) and thugs (a bat, or blades), with the pedestrians' body.
//
// A smart controller carries a navigation agent sized to the NPC body (a
// planner: the motor moves the body), the sensor sphere, front, right and
// left obstacle boxes, a capsule trigger for the hero's auto-aim, the motor
// (the hero's ground layers and friction materials) and the weapon
// controller, which takes the NPC's weapon kit (NpcKits.h) from the pool.
// Every motor has the smash shock wave, which only NPCs tagged "Robot" use.
#pragma once

#include "engine/render/drawables/Material.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kSmartControllerArmed = "SmartControllerArmed";
inline constexpr const char* kNpcSmashWave = "NpcSmashWave";
inline constexpr const char* kGangMember = "GangMember";
inline constexpr const char* kPoliceman = "Policeman";
inline constexpr const char* kThugWithBat = "ThugWithBat";
inline constexpr const char* kThugWithBlades = "ThugWithBlades";
inline constexpr float kNpcSensorRadius = 12.f;     // m
inline constexpr float kArmedSprintTime = 2.f;      // s
inline constexpr float kCivilianSprintTime = 4.f;   // s

// Builds a smart controller on `root`.
void BuildSmartController(engine::GameObject& root);
// Registers both smart controllers and the shock wave (once).
void RegisterSmartControllers();
// Registers the gang member, the policeman and the two thugs with their
// ragdolls (once).
void RegisterArmedNpcs();

}  // namespace content
