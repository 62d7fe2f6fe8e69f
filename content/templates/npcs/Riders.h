// The city's riders: pedestrians on a skateboard, a hoverboard, a gyro or a
// small bicycle. Each is a pedestrian (same body, ragdoll, voice and smart
// link) whose quiet controller is a rider's: the walking controller with
// the ride as its behaviour, a faster speed, the ride's prop under it
// (hidden until the rider is handed out) and, for the gyro and the bicycle,
// the hand and foot goals on the prop. A rider taken back leaves the prop's
// lying copy (a small dynamic body) where it rode.
#pragma once

#include "game/combat/enemy/BaseNPC.h"

namespace content {

inline constexpr const char* kRiderTemplates[] = {"Skateboarder", "Hoverboarder", "GyroRider", "BicycleRider"};
inline constexpr Game::Enemy::HumanoidBehaiviour kRiderBehaviours[] = {
    Game::Enemy::HumanoidBehaiviour::SkateBoard, Game::Enemy::HumanoidBehaiviour::HoverBoard,
    Game::Enemy::HumanoidBehaiviour::Gyro, Game::Enemy::HumanoidBehaiviour::SmallBicycle};
inline constexpr float kRiderSpeed = 3.f;  // m/s

// The rider controller of `ride` (kRiderTemplates' order), registered once.
const char* RiderControllerTemplate(Game::Enemy::HumanoidBehaiviour ride);
// The lying prop a rider of `ride` leaves behind, registered once.
const char* LyingPropTemplate(Game::Enemy::HumanoidBehaiviour ride);
// Registers the four riders with their controllers and props (once).
void RegisterRiders();

}  // namespace content
