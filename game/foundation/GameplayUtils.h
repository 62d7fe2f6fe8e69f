// Pause, resume and the screenshot, for the HUD, the tutorial and the result
// panels.
//
// Pausing holds its own pause request on the engine's time scale, so the time
// scale is 0 while it (or any other pause request) is held, and otherwise
// the last value set directly. ResumeGame releases only this request and sets
// the scale to 1, whatever ran before the pause (a tutorial's 0.2 included);
// another holder's pause outlives it. The request lives on a small object
// that survives loads, so it ends with the engine that granted it.
//
// Pausing also has the player's money and gems written into their display
// mirrors, "Money" and "Gems": the player info, which holds the balance,
// listens to GamePaused.
#pragma once

#include <string>

#include "engine/core/Event.h"

class GameplayUtils {
public:
    static constexpr float kResumeScale = 1.f;
    static constexpr const char* kPauseHolderObject = "GameplayUtilsPause";

    // Raised by PauseGame once the pause holds.
    static engine::Event<>& GamePaused();

    // The engine's time scale is 0.
    static bool OnPause();
    static void PauseGame();
    // Unmutes the game sounds and runs at time scale 1.
    static void ResumeGame();
    static void ResumeGame(bool ShowBanner);  // the same; the argument changes nothing

    // Asks the engine for a screenshot at `superSize` (at least 1) times the
    // screen in the persistent folder: "screen-" + width + "x" + height + "-"
    // + local time "yyMMdd-hhmmss" (12-hour hours, no AM/PM mark) + ".png".
    // Returns the file asked for.
    static std::string PerformScreenshot(int superSize);
};
