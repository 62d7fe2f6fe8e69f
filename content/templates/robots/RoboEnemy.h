// The "RoboEnemy" test body, standing in for the robot enemies until their
// own models come: a metal box robot on one dynamic body with three box
// colliders (legs, torso, head), a HealthController with a world-space bar
// over its head, and a death effect of scattered orange pieces. It is tagged
// "RoboEnemy", so a kill scores in a Points level; melee swings wear it down
// through their MeleeDamageRobot once per swing, whichever colliders the
// trigger covers. The hero's net, balloon and bubble capture it: it drops
// wearing the capture look (a net, a balloon above it, a bubble around it)
// and dies a few seconds later.
#pragma once

namespace content {

inline constexpr const char* kRoboEnemyTemplate = "RoboEnemy";
inline constexpr const char* kRoboEnemyTag = "RoboEnemy";
inline constexpr float kRoboEnemyHealth = 100.f;

void RegisterRoboEnemy();

}  // namespace content
