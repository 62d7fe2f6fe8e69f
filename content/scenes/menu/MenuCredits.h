// The menu's credits screen: a "Credits" button opens a panel whose lines
// scroll up (the game's credits, then the music and radio tracks used); its
// "Back" button (also the back key) closes it.
#pragma once

namespace engine {
class RectTransform;
}  // namespace engine

namespace content {

inline constexpr const char* kCreditsPanelObject = "CreditsCanvas";
inline constexpr const char* kCreditsButtonObject = "MenuCanvas/Main/Credits";
inline constexpr float kCreditsScrollSpeed = 90.f;  // reference pixels per second

// The button goes on the main panel, in its bottom row.
void BuildMenuCredits(engine::RectTransform& mainPanel);

}  // namespace content
