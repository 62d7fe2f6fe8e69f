/*
 * Sets the starting level and screen timeout, leaving MenuState as it is.
 */
#include "game/foundation/flow/MApplication.h"

#include "engine/render/Screen.h"

void MApplication::StartUp() {
    CurrentLevel = 1;
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
}
