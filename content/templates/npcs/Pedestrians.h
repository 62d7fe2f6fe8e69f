// The city's pedestrians: a rigged humanoid body drawn in rigid pieces,
// walking the pavements under its pedestrian controller with the walk clip
// carrying it, cheering at the hero, knocked over into its own pooled
// ragdoll (same rig names under "metarig") that gets up again through the
// wake-up animator.
#pragma once

#include "engine/render/drawables/Material.h"
#include "game/combat/enemy/BaseNPC.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kNpcAnimator = "anim/Npc";
inline constexpr const char* kNpcWakeUpAnimator = "anim/NpcWakeUp";
inline constexpr const char* kPedestrianController = "PedestrianController";
inline constexpr const char* kSmartController = "SmartController";
inline constexpr const char* kNpcWakeUpTemplate = "NpcWakeUp";
inline constexpr const char* kNpcChestSensorTemplate = "NpcChestSensor";
inline constexpr float kNpcFindHeroRadius = 4.f;   // m
inline constexpr float kNpcRagdollDestroyTime = 10.f;  // s a dead pedestrian lies

// Builds the walking pedestrian controller (with its obstacle sensor) on `root`.
void BuildPedestrianController(engine::GameObject& root);
// Builds a civilian pedestrian painted `colour` on `root`; its ragdoll is the
// template `ragdollTemplate` (registered by RegisterPedestrian).
void BuildPedestrian(engine::GameObject& root, engine::Color colour, const char* ragdollTemplate);
// Registers the shared controller, wake-up and sensor templates (once).
void RegisterNpcShared();
// Builds a pedestrian's ragdoll painted `colour` on `root` (the shared
// templates registered first).
void BuildNpcRagdoll(engine::GameObject& root, engine::Color colour);
// Registers a pedestrian's ragdoll painted `colour` as `name` (once).
void RegisterRagdoll(const char* name, engine::Color colour);
// Registers the shared templates and the pedestrian `name` of `temper` with
// its ragdoll "<name>Ragdoll".
void RegisterPedestrian(const char* name, engine::Color colour,
                        Game::Enemy::ActionType temper = Game::Enemy::ActionType::Coward);

}  // namespace content
