// The "Game" hero's wall climbing and super flight, set up once the hero and
// the controls exist (the fly buttons are the controls' "Fly" buttons).
#pragma once

namespace content {

// False (logged) when the scene has no hero.
bool SetUpGameHeroPowers();

}  // namespace content
