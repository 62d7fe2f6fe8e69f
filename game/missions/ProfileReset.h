// The new-game reset of the profile store and the start-up registration of the
// areas' stored enumerations. The profile store itself is game/foundation's
// BaseProfile, which knows no area: the two resets it declares
// (ClearBaseProfileWithoutSystemSettings, ClearBaseDataAtlastLevel) and their
// step observer are defined in ProfileReset.cpp, beside the areas whose keys
// and clears they name (stats, weapons, quest profile, trainings, shop,
// loadout, relations, player info).
#pragma once

namespace Game::GlobalComponent {

// Has each area register the enumerations it stores as profile values (weapon
// names, quest profile keys, player info kinds) with the serializer, so that a
// key holding one reads back, as its number for instance, before its owner has
// asked for it. Called once at start-up; repeating it does nothing more.
void RegisterAreaStoredTypes();

}  // namespace Game::GlobalComponent
