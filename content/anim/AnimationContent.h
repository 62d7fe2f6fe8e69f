// The game's procedural clips, registered by name for the controllers in
// data/anim/: the humanoid's locomotion ("Humanoid.Idle", ".Walk", ".Run",
// ".Jump", ".Fall", ".Land", on the "mixamorig" rig) and the panels' fades
// ("Panel.Closed", "Panel.Open"). Safe to call more than once.
#pragma once

namespace content {

void RegisterAnimationContent();

void RegisterHumanoidClips();
// The NPCs' "Npc.Cheer", ".Ride", ".GetUpFromBack" and ".GetUpFromChest".
void RegisterNpcClips();
inline constexpr float kNpcGetUpFromBackLength = 1.2f;   // s
inline constexpr float kNpcGetUpFromChestLength = 1.0f;  // s
// The smart NPCs' "Npc.Sprint", ".Aim", ".Punch" and ".GetOut".
inline constexpr float kNpcPunchLength = 0.5f;  // s
inline constexpr float kNpcGetOutLength = 0.8f;  // s
// The vault, wall-climb and flight clips ("Humanoid.ClimbLow", ".ClimbMedium",
// ".WallHang", ".WallClimbUp" / "Down" / "Left" / "Right", ".FlyHover", ".FlyForward").
void RegisterClimbFlightClips();
void RegisterPanelClips();

}  // namespace content
