/*
 * Keeps a level's progress as two separate profile values, both reached through keys from
 * GetLevelId, so reading and writing agree on where a value lies.
 */
#include "game/ui/menus/LevelsProfile.h"

#include "game/foundation/profile/BaseProfile.h"

namespace Game::UI {

using GlobalComponent::BaseProfile;

// Level 3 with kStarsParam gives "LevelInfo_3_LevelInfo.StarsCount"; a change to this format would
// leave progress already stored unread.
std::string LevelsProfile::GetLevelId(int32_t level, const std::string& param) {
    return "LevelInfo_" + std::to_string(level) + "_" + param;
}

LevelInfo LevelsProfile::GetLevelInfo(int32_t level) {
    LevelInfo info;
    info.IsAvailable = BaseProfile::ResolveValue<bool>(GetLevelId(level, kAvailableParam), false);
    info.StarsCount = BaseProfile::ResolveValue<int32_t>(GetLevelId(level, kStarsParam), 0);
    return info;
}

void LevelsProfile::SetLevelInfo(int32_t level, const LevelInfo& info) {
    BaseProfile::StoreValue<bool>(info.IsAvailable, GetLevelId(level, kAvailableParam));
    BaseProfile::StoreValue<int32_t>(info.StarsCount, GetLevelId(level, kStarsParam));
}

}  // namespace Game::UI
