// The hero set-up of the "Game" scene: the hero table (the hero and the
// second hero in other colours, each with its ragdoll, icon, punch burst and
// HUD tag), the spawn points (0 the first-run point where the hero stands,
// 1 the arena point by the melee ring, 2 to 4 the street points beside the
// start), the burst of a hero swap, the sea as the scrolled water, the
// stand-in intro (a camera flight over the start whose end calls
// SetupCutScene(false)) with its four hero sets, the tutorial panel, and the
// death manager's side: the hospital, the police point and the ports of the
// generated city, the dead panel with its black screen and message, and in
// development builds the kill button (and the keypad-minus key).
#pragma once

namespace content {

namespace city {
struct Area;
}

inline constexpr const char* kHeroTwoTemplate = "GameHeroTwo";
inline constexpr const char* kHeroSwitchBurstTemplate = "HeroSwitchBurst";
inline constexpr const char* kIntroObject = "Intro";
inline constexpr const char* kIntroTimeline = "Intro";
inline constexpr const char* kDeadScreenObject = "DeadScreen";
inline constexpr const char* kDeadPanelObject = "DeadScreen/DeadPanel";
inline constexpr const char* kTutorialPanelObject = "UI/Canvas/Game/Hud/Tutorial";
inline constexpr const char* kKillButtonObject = "UI/Canvas/Game/Hud/Kill";
inline constexpr const char* kDeadMessage = "You were knocked out";
inline constexpr int kHeroCount = 2;

void RegisterHeroSetUpTemplates();

// After the hero, the HUD and the melee ring are built; `pavement` is the
// hero's start pavement (the street points lie on it).
void AddGameHeroSetUp(const city::Area& pavement);

}  // namespace content
