// The game's tag table: every tag a content object carries, and what reads it.
// The engine knows no tag list (a tag is any text), so content names tags
// through the constants here; no other content file spells a tag.
//   "MainCamera"         the camera the player sees through (Camera::main)
//   "Player"             the hero's root: the camera rays and the waypoint
//                        probe pass it ("IgnoreCollisionTag" of the collision
//                        tunings)
//   "CameraTransparent"  an obstacle the camera fades instead of stopping at
//                        ("TransparentCollisionTag")
//   "Building"           the generated city's buildings
//   "RopeTarget"         props the rope can pull
//   "Vehicle"            the second traffic layer's cars: its spawner places no
//                        car at a node with one near
#pragma once

#include <array>
#include <string_view>

namespace content::Tags {

inline constexpr const char* kMainCamera = "MainCamera";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kCameraTransparent = "CameraTransparent";
inline constexpr const char* kBuilding = "Building";
inline constexpr const char* kRopeTarget = "RopeTarget";
inline constexpr const char* kVehicle = "Vehicle";

inline constexpr std::array<std::string_view, 6> kTable = {kMainCamera, kPlayer,     kCameraTransparent,
                                                           kBuilding,   kRopeTarget, kVehicle};

}  // namespace content::Tags
