// The hero's gadgets as templates: the laser beam (a red line to what it
// touches, sparks where it ends, a hum), the flame jet (a cone of fire
// particles, a roar), and the thrown net, balloon, bubble and power ball
// (small triggers that fly by guided flight and whoosh as they go). Beam
// and flame hurt every frame: 1.5 and 1 a frame are 90 and 60 a second at
// 60 frames a second. Thrown objects sit on "Ignore Raycast" so rays pass
// them; they react to characters, vehicles, the hero and the terrain.
#pragma once

namespace content {

inline constexpr const char* kLaserBeamTemplate = "LaserBeam";
inline constexpr const char* kFlameJetTemplate = "FlameJet";
inline constexpr const char* kThrownNetTemplate = "ThrownNet";
inline constexpr const char* kThrownBalloonTemplate = "ThrownBalloon";
inline constexpr const char* kThrownBubbleTemplate = "ThrownBubble";
inline constexpr const char* kPowerThrowTemplate = "PowerThrow";

inline constexpr float kBeamDamagePerFrame = 1.5f, kBeamLength = 30.f;
inline constexpr float kFlameDamagePerFrame = 1.f, kFlameLength = 6.f;
inline constexpr float kThrownDamage = 40.f, kThrownSpeed = 10.f, kCaptureTime = 3.f;

void RegisterThrowerTemplates();

}  // namespace content
