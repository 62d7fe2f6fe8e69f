// The player's start-up helper; so far the bullet refill that a watched ad
// of reward id 9 pays: the current weapon of the player gets ammunition.
#pragma once

namespace Game::Character {

class PlayerInitializer {
public:
    // Refills the current weapon of the HUD's player (PlayerManager's when
    // the HUD has none); logs and does nothing without a player.
    static void RefillBullet();
};

}  // namespace Game::Character
