// The NPCs' weapon kits: pooled objects with two hand placeholders holding
// the weapons of one kind of NPC (WeaponForSmartHumanoidNPC). Civilians
// fight with their fists, gang members draw a pistol and a knife, police a
// pistol and a rifle, soldiers a rifle, thugs a bat or blades. The NPC
// templates name theirs in SpecificNpcLinks.UsingWeapons.
#pragma once

namespace content {

inline constexpr const char* kFistsKit = "FistsKit";
inline constexpr const char* kGangKit = "GangKit";
inline constexpr const char* kPoliceKit = "PoliceKit";
inline constexpr const char* kMilitaryKit = "MilitaryKit";
inline constexpr const char* kThugBatKit = "ThugBatKit";
inline constexpr const char* kThugBladesKit = "ThugBladesKit";

// Registers the kits and the weapon templates they hold (once).
void RegisterNpcKits();

}  // namespace content
