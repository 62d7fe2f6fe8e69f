/*
 * Finds the scene's hero by name and gives it climbing and flight, so AddGameHero must run first;
 * without a hero it only logs a warning.
 */
#include "content/scenes/game/hero/GameHeroPowers.h"

#include "content/scenes/game/hero/GameHero.h"
#include "content/templates/heroes/HeroClimbFlight.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"

namespace content {

bool SetUpGameHeroPowers() {
    engine::GameObject* hero = engine::GameObject::Find(kHeroObject);
    if (!hero) {
        engine::Log::Warning("Game: no '{}' to give climbing and flight", kHeroObject);
        return false;
    }
    AddHeroClimbingAndFlight(*hero);
    return true;
}

}  // namespace content
