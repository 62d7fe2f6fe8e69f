// The kinds of line the in-game message log shows. Each kind has a fixed
// text format ("{0}" is the caller's text) and colour; the spellings
// `Enegry` and "+{0} enegry" are the game's own and stay as they are.
#pragma once

#include <cstdint>

namespace Game::GlobalComponent {

enum class MessageType : int32_t {
    Money = 0,
    HealthPack = 1,
    Item = 2,
    Bullets = 3,
    QuestItem = 4,
    QuestStart = 5,
    QuestFinished = 6,
    QuestFailed = 7,
    SitInCar = 8,
    AddQuestTime = 9,
    RadioName = 10,
    Enegry = 11,
    Experience = 12,
    Gems = 13,
    Collect = 14,
    NegativeMoney = 15,
};

inline constexpr int32_t kMessageTypeCount = 16;

}  // namespace Game::GlobalComponent
