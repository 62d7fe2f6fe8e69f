// What one scene hands to the next for the whole run: the level chosen and the
// menu page to open.
#pragma once

#include <cstdint>

#include "game/foundation/flow/Constants.h"

class MApplication {
public:
    static inline int32_t CurrentLevel = 1;
    static inline Constants::MenuState MenuState = Constants::MenuState::None;

    // The start of the run: level 1, and the screen never goes to sleep.
    // Called by the start-up scene before anything reads the values.
    static void StartUp();
};
