// The stored progress of the levels: per level number, its stars and whether
// it is available, as two profile values under "LevelInfo_" + n + "_" + name.
#pragma once

#include <cstdint>
#include <string>

namespace Game::UI {

struct LevelInfo {
    int32_t StarsCount = 0;
    bool IsAvailable = false;
};

class LevelsProfile {
public:
    static constexpr const char* kAvailableParam = "LevelInfo.isAvaiable";
    static constexpr const char* kStarsParam = "LevelInfo.StarsCount";

    static std::string GetLevelId(int32_t level, const std::string& param);
    // Reads both values (false and 0 when missing, which the profile stores).
    static LevelInfo GetLevelInfo(int32_t level);
    static void SetLevelInfo(int32_t level, const LevelInfo& info);
};

}  // namespace Game::UI
