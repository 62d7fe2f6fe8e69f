/*
 * Saves and loads the progress record by achievementName, so renaming an achievement leaves its
 * stored progress behind.
 */
#include "game/missions/Achievement.h"

#include "game/foundation/profile/BaseProfile.h"

using Game::GlobalComponent::BaseProfile;

void Achievement::SaveAchiev() { BaseProfile::StoreValue(achiveParams, achievementName); }

void Achievement::LoadAchiev() { achiveParams = BaseProfile::ResolveValue(achievementName, achiveParams); }
