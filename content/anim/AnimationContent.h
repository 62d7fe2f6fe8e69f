// The game's procedural clips, registered by name for the controllers in
// data/anim/: the humanoid's locomotion ("Humanoid.Idle", ".Walk", ".Run",
// ".Jump", ".Fall", ".Land", on the "mixamorig" rig) and the panels' fades
// ("Panel.Closed", "Panel.Open"). Safe to call more than once.
#pragma once

namespace content {

void RegisterAnimationContent();

void RegisterHumanoidClips();
void RegisterPanelClips();

}  // namespace content
