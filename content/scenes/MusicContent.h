// The game's music and radio content: the music object of the start-up
// scene (the menu shuffle, the gameplay, arena and timed-quest tracks, the
// result jingles, the hero's trail and breath sources), the radio stations
// (their clips, names and logos), the radio of the "Game" scene with its
// panel, and the hooks that give the radio the control's axis and the
// message log. Clips are recipes in data/Audio.
#pragma once

#include <vector>

#include "game/foundation/sound/RadioManager.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace content {

inline constexpr const char* kBackgroundMusicObject = "BackgroundMusic";
inline constexpr const char* kRadioObject = "Radio";
inline constexpr const char* kRadioPanelObject = "RadioPanel";
inline constexpr const char* kRadioTemplate = "RadioStations";  // the stations, for the credits

// The menu shuffle's tracks, by asset name.
std::vector<const char*> MenuTracks();
// Two stations of two clips each, with their logos.
std::vector<Game::GlobalComponent::RadioStation> MakeRadioStations();

// The music object (once per run: later ones give way to the first).
engine::GameObject& AddBackgroundMusic();
// Ends a track that belongs to the other side (the gameplay track in the
// menu, a menu track in the city): the music's next fixed step starts the
// scene's own.
void SwitchMusicForScene(bool gameScene);
// Registers the stations' template (once).
void RegisterRadioTemplate();
// The radio reads the "Radio" axis of the controls and posts station names to the message log.
void ConnectRadio();
// The radio and its panel (logo, name) under `hud`; hidden until a vehicle with a radio is entered.
engine::GameObject& BuildRadio(engine::RectTransform& hud);

}  // namespace content
