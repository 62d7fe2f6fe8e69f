// The gift offers in the street of the "Game" scene, beside the hero's start:
// the drop box (its spawn point over the pavement, the falling crate with
// its gift trigger, the
// marker that follows it once landed, the HUD's countdown and gift icon, and
// the gems and cash buttons of the HUD's gift offer), a gift trigger, and two
// hero boxes (heroes 1 and 2) in their heroes' colours.
#pragma once

namespace content {

namespace city {
struct Area;
}

inline constexpr const char* kDropBoxObject = "DropBox";
inline constexpr const char* kDropObject = "DropBox/Drop";
inline constexpr const char* kGiftTriggerObject = "GiftTrigger";
inline constexpr const char* kHeroBoxObject = "HeroBox";  // + the hero's index
inline constexpr const char* kHudGiftTimer = "UI/Canvas/Game/Hud/GiftTimer";

// After the HUD and the card shop; `pavement` is the hero's start pavement.
void AddGameGiftDrops(const city::Area& pavement);

}  // namespace content
